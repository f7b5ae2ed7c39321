#include <gtest/gtest.h>

#include "economy/Books.h"
#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

// Compared as a whole string, so capitals and spacing count. The wash and the repair are both
// expected to show this same text.
constexpr const char* kNotice = "Now You Can Demand even more for this Car Use your Computer to update car price";

// Car01 starts damaged and, with its dirt key set, dirty; the player drives it, as after buying it.
struct ServicedCar {
    // The stored values have to be in place before Start, so that the scene comes up with this
    // balance and the dirt. The car is highlighted before RidePurchasedCar, which is given no car
    // of its own to work on.
    explicit ServicedCar(float cash) {
        play.MarkVisited();
        play.Store().SetFloat("PlayerBalance", cash);
        play.Store().SetString("Car01Dirty", "Yes");
        play.Start();
        Highlight(play, car());
        play.Game().RidePurchasedCar();
    }
    SceneObject& car() { return CarObject(play, "Car01"); }
    // The name must exist in the active scene and carry a UiButton, because both results are
    // dereferenced without a check.
    UiButton& Button(const char* name) { return *play.ActiveScene().Find(name)->Get<UiButton>(); }
    float Balance() { return PlayerWallet::Instance->Balance; }

    PlayScene play;
};

// The text sits on the first child of the panel's first child; a change to that hierarchy has to
// be followed here.
std::string NoticeText(UI_Manager& hud) {
    return hud.SaleAtHighPrice->Child(0)->Child(0)->Get<UiText>()->Text;
}

}  // namespace

TEST(WashRepairPaint, PaintMatchesTheColourNamesExactly) {
    // The rows run in order on one car. "gray" and "Purple" are expected to show the grey that
    // "Gray" gave just before them, so a name that does not match brings no colour of its own.
    const struct {
        const char* name;
        Color body;
    } paints[] = {{"Gray", {0.5f, 0.5f, 0.5f, 1}},
                  {"gray", {0.5f, 0.5f, 0.5f, 1}},
                  {"Purple", {0.5f, 0.5f, 0.5f, 1}},
                  {"Yellow", {1, 0.92156863f, 0.015686275f, 1}},
                  {"Green", {0, 1, 0, 1}}};
    ServicedCar bay(5000);
    // Taken once and read after every paint, so painting must change this same material in place
    // for the checks to see it.
    auto& body = *bay.car().Get<CarEntity>()->CarMat;
    for (const auto& paint : paints) {
        SCOPED_TRACE(paint.name);
        bay.play.Game().PaintThisCar(paint.name);
        EXPECT_EQ(body.MainColor, paint.body);
    }
    EXPECT_EQ(bay.Balance(), 5000.0f) << "paint is free";

    // Switching the button on by hand replaces the drive onto the platform; the colour is then
    // chosen through the menu's own button instead of a direct call to PaintThisCar.
    bay.play.Hud().PaintBtn->Owner().SetActive(true);  // on the paint platform
    ASSERT_TRUE(bay.play.Hud().PaintBtn->Click());
    ASSERT_TRUE(bay.Button("PaintRed").Click());
    EXPECT_EQ(body.MainColor, (Color{1, 0, 0, 1}));
}

TEST(WashRepairPaint, ABrushWashCostsOneThousandCleansTheCarAndRollsItOut) {
    const struct { float cash, after; } wallets[] = {{5000, 4000}, {500, 0}};
    for (const auto& wallet : wallets) {
        SCOPED_TRACE(wallet.cash);
        ServicedCar bay(wallet.cash);
        GameManager& game = bay.play.Game();
        UI_Manager& hud = bay.play.Hud();
        SceneObject& car = bay.car();
        ASSERT_TRUE(car.Child(1)->ActiveSelf()) << "the car starts dirty";

        hud.CarWashBtn->Owner().SetActive(true);  // at the wash entrance
        ASSERT_TRUE(hud.CarWashBtn->Click());
        EXPECT_FALSE(On(hud.BasePanel));
        EXPECT_TRUE(On(hud.CarWashUI));
        EXPECT_TRUE(On(game.CarWashCam));
        EXPECT_FALSE(game.VehicleCamera->Owner().ActiveSelf());
        EXPECT_EQ(car.Position(), game.CarWashPos->Position());

        ASSERT_TRUE(bay.Button("WashSprayBtn").Click());
        EXPECT_TRUE(On(game.WashSpray));
        ASSERT_TRUE(bay.Button("WashBrushBtn").Click());
        EXPECT_TRUE(game.WashBrush[0]->Get<Tween>()->IsPlaying());
        ASSERT_TRUE(bay.Button("WashBrushBtn").Click());  // pressed again: still one wash

        Vec3 before = car.Position();
        float took = AdvanceUntil(
            bay.play,
            [&] {
                if (!On(hud.CarWashUI)) return true;
                before = car.Position();
                return false;
            },
            12);
        EXPECT_NEAR(took, 10, 0.05f);
        EXPECT_EQ(bay.Balance(), wallet.after);
        EXPECT_EQ(bay.play.Store().GetFloat("PlayerBalance"), wallet.after);
        EXPECT_FALSE(car.Child(1)->ActiveSelf()) << "the dirt is gone";
        EXPECT_EQ(bay.play.Store().GetString("Car01Dirty"), "No");
        EXPECT_LT(Near(car.Position(), before + Vec3{-3, 1, 0}), 0.02f) << "out of the bay, along -x and up";
        EXPECT_TRUE(On(hud.SaleAtHighPrice));
        EXPECT_EQ(NoticeText(hud), kNotice);
        EXPECT_TRUE(On(hud.VehicleCanvasObj));
        EXPECT_TRUE(On(hud.BasePanel));
        EXPECT_TRUE(game.VehicleCamera->Owner().ActiveSelf());
        EXPECT_FALSE(On(game.CarWashCam));
        EXPECT_FALSE(On(game.WashSpray));
        EXPECT_FALSE(game.WashBrush[0]->Get<Tween>()->IsPlaying());

        bay.play.engine.Advance(12);
        EXPECT_EQ(bay.Balance(), wallet.after) << "one wash, one charge";
        // Booked as what the wash took from the cash, against the car washed.
        const Books::Entry booked = Books::Entries(bay.play.Store()).back();
        EXPECT_EQ(booked.kind, Books::Kind::Wash);
        EXPECT_EQ(booked.amount, wallet.after - wallet.cash);
        EXPECT_EQ(booked.car, "Car01");
    }
}

// The full wash runs as long as its cut-scene; its end during a brush wash does not charge a second time.
TEST(WashRepairPaint, TheWashCutSceneEndsTheWashOnce) {
    ServicedCar bay(5000);
    GameManager& game = bay.play.Game();
    // Read from the scene's timeline, so the test follows the cut-scene if its length is changed,
    // as long as it stays under the 12 s limit below.
    float length = game.CarWashCutScene->Get<TimelinePlayer>()->Duration;
    game.TurnOnCarWash();
    ASSERT_TRUE(bay.Button("WashMovieBtn").Click());
    EXPECT_TRUE(On(bay.play.Hud().CutScenePanel));
    EXPECT_TRUE(On(game.CarWashCutScene));
    // Both washes now run at once, started without any engine time between them.
    game.TurnOnWashBrush();

    // The charge itself is the sign that the wash has ended, so this also pins the moment of
    // payment to the end of the cut-scene.
    float took = AdvanceUntil(
        bay.play, [&] { return bay.Balance() < 5000; }, 12);
    EXPECT_NEAR(took, length, 0.05f);
    EXPECT_FALSE(On(game.CarWashCutScene));
    EXPECT_FALSE(On(bay.play.Hud().CutScenePanel));
    // Gives the 10 s brush wash time to run out as well. If its end charged again, the balance
    // would be 3000.
    bay.play.engine.Advance(12);
    EXPECT_EQ(bay.Balance(), 4000.0f);
}

TEST(WashRepairPaint, ARepairCostsOneThousandAndPutsEverythingBack) {
    const struct { float cash, after; } wallets[] = {{1500, 500}, {300, 0}};
    for (const auto& wallet : wallets) {
        SCOPED_TRACE(wallet.cash);
        ServicedCar bay(wallet.cash);
        GameManager& game = bay.play.Game();
        UI_Manager& hud = bay.play.Hud();
        SceneObject& car = bay.car();
        ASSERT_TRUE(car.Child(2)->ActiveSelf()) << "the car starts damaged";
        SceneObject& mechanic = game.RepairMan->Owner();
        // Both starting places are kept because the repair moves the mechanic and the lifts, and
        // each must return to exactly where it was.
        const Vec3 mechanicStood = mechanic.Position();
        const float liftDown = game.Lifters[0]->Position().y;

        hud.RepairCarBtn->Owner().SetActive(true);  // at the repair bay entrance
        ASSERT_TRUE(hud.RepairCarBtn->Click());
        EXPECT_TRUE(On(hud.CarRepairUI));
        EXPECT_TRUE(On(game.CarRepairCam));
        EXPECT_FALSE(On(hud.VehicleCanvasObj));
        EXPECT_FALSE(car.Get<CarController>()->Enabled());
        EXPECT_EQ(car.Position(), game.RepairPos->Position());

        ASSERT_TRUE(bay.Button("LiftBtn").Click());
        // Time for the lift to rise; it has to be more than 1.9 above its resting height by then.
        bay.play.engine.Advance(3.2f);
        EXPECT_GT(game.Lifters[0]->Position().y, liftDown + 1.9f);
        ASSERT_TRUE(bay.Button("RepairNowBtn").Click());
        EXPECT_TRUE(game.RepairMan->GetBool("Repair"));
        EXPECT_TRUE(On(game.RepairPartile));
        // The mechanic is placed relative to the car, 2 below it and 0.5 along z, which puts him
        // under the raised car.
        EXPECT_LT(Near(mechanic.Position(), car.Position() + Vec3{0, -2, 0.5f}), 1e-3f);
        ASSERT_TRUE(bay.Button("RepairNowBtn").Click());  // pressed again while he works

        // The particles going off mark the end of the repair, 6 s after the button. The 7 s limit
        // leaves 1 s to spare.
        float took = AdvanceUntil(
            bay.play, [&] { return !On(game.RepairPartile); }, 7);
        EXPECT_NEAR(took, 6, 0.05f);
        EXPECT_EQ(bay.Balance(), wallet.after);
        EXPECT_EQ(bay.play.Store().GetFloat("PlayerBalance"), wallet.after);
        EXPECT_FALSE(car.Child(2)->ActiveSelf()) << "the damage is gone";
        EXPECT_FALSE(car.Get<CarEntity>()->Damaged);
        // The stored value is expected to read "Yes" although the entity's own flag is now false,
        // so the two must not be assumed to agree.
        EXPECT_EQ(bay.play.Store().GetString("Car01Damaged"), "Yes");
        EXPECT_FALSE(On(hud.RepairCarBtn));
        EXPECT_EQ(mechanic.Position(), mechanicStood);
        EXPECT_FALSE(game.RepairMan->GetBool("Repair"));
        EXPECT_EQ(game.Lifters[0]->Position().y, liftDown) << "the lifts are down";
        EXPECT_TRUE(car.Get<CarController>()->Drives());
        EXPECT_TRUE(game.VehicleCamera->Owner().ActiveSelf());
        EXPECT_FALSE(On(game.CarRepairCam));
        EXPECT_TRUE(On(hud.SaleAtHighPrice));
        EXPECT_EQ(NoticeText(hud), kNotice);
        EXPECT_FALSE(On(hud.CarRepairUI));

        // Outlasts a further 6 s repair, so one queued by the second press would have been charged
        // by now.
        bay.play.engine.Advance(7);
        EXPECT_EQ(bay.Balance(), wallet.after) << "one repair, one charge";
    }
}

// The car is driven in through the bay's entrance, so the contact offers the repair; once repaired it is put back
// clear of the entrance, and the offer does not come back on the steps that follow.
TEST(WashRepairPaint, ARepairedCarStandsClearOfTheEntranceAndIsNotOfferedTheRepairAgain) {
    // The final place must not depend on the lift, so the same checks run with the car raised and
    // with it left on the floor.
    for (bool lifted : {true, false}) {
        SCOPED_TRACE(lifted ? "lifted" : "repaired without raising the lift");
        ServicedCar bay(5000);
        GameManager& game = bay.play.Game();
        UI_Manager& hud = bay.play.Hud();
        SceneObject& car = bay.car();
        const SceneObject& entrance = *bay.play.ActiveScene().FindByPath("/City/Services/RepairBay/RepairBayEntrance");
        // The entrance's own height cancels out: y + 0.6 - y puts the car at world height 0.6
        // wherever the trigger is centred. It starts 12 short of the entrance along z and drives
        // toward it.
        car.SetPose(entrance.Position() + Vec3{0, 0.6f - entrance.Position().y, -12}, Quat::Euler(0, 0, 0));
        auto& controller = *car.Get<CarController>();
        controller.Throttle = 0.4f;
        // A result above 0 is taken to mean that the offer appeared within the 10 s limit.
        ASSERT_GT(AdvanceUntil(
                      bay.play, [&] { return On(hud.RepairCarBtn); }, 10),
                  0)
            << "the entrance offers it";
        // Without this the car would go on driving while the repair is set up.
        controller.Throttle = 0;
        EXPECT_EQ(game.HighlightedCar.Get(), &car);

        ASSERT_TRUE(hud.RepairCarBtn->Click());
        if (lifted) {
            ASSERT_TRUE(bay.Button("LiftBtn").Click());
            bay.play.engine.Advance(3.2f);
        }
        ASSERT_TRUE(bay.Button("RepairNowBtn").Click());
        ASSERT_GT(AdvanceUntil(
                      bay.play, [&] { return !On(game.RepairPartile); }, 7),
                  0);
        // Looks at every frame for one second, because an offer that came up and went away again
        // between two longer steps would be missed.
        for (int frame = 0; frame < 60; ++frame) {
            bay.play.engine.Frame(1.0f / 60);
            ASSERT_FALSE(On(hud.RepairCarBtn)) << "frame " << frame << " after the repair";
        }
        EXPECT_TRUE(On(hud.SaleAtHighPrice));
        EXPECT_NEAR(car.Position().y, game.RepairPos->Position().y, 0.2f) << "standing on the floor of the bay";
        // More than 4 back along -z, the side it drove in from.
        EXPECT_LT(car.Position().z, game.RepairPos->Position().z - 4);
    }
}

}  // namespace carlot::testing
