#include <gtest/gtest.h>

#include "app/Console.h"
#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "platform/core/AmountText.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiFocus.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

// A measure of how far two unit rotations differ: 0 for the same one, 1 for half a turn apart. The
// absolute value matters because q and -q are the same rotation, and the clamp keeps rounding from
// giving a result below 0. A quarter turn gives a dot of about 0.707 and so a result of about
// 0.293.
float Turned(Quat a, Quat b) {
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 1 - std::min(dot, 1.0f);
}

}  // namespace

// A car for sale on trial, while the player owns a car at the office that buyers would come to.
TEST(PlayerModes, ATestDrivePutsTheCarBackExactlyAndBringsNoBuyers) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    SceneObject& car = CarObject(play, "Car16");
    // Position and facing are copied before the drive begins, since the car itself moves and could
    // not serve as its own reference later.
    const Vec3 stoodAt = car.Position();
    const Quat stoodFacing = car.Rotation();
    const Vec3 walkerAt = play.Walker().Position();

    Console console(play.engine);
    // The console reports the contact that walking up to the car would cause, so the test needs no
    // steering of the walker. It has to come before the click, because a test drive needs a car in
    // hand.
    ASSERT_EQ(console.Execute("contact begin /FPS_Character " + car.Path()), "ok\n");
    ASSERT_TRUE(hud.TestDriveBtn->Click());
    EXPECT_EQ(TextIn(hud.timerText), "00:30");
    EXPECT_FALSE(On(hud.TurnToFPSBtn)) << "a test drive cannot be ended early";
    EXPECT_TRUE(On(hud.VehicleCanvasObj));
    EXPECT_FALSE(On(game.FPS_Character));
    EXPECT_FALSE(car.Child(0)->ActiveSelf()) << "the seller steps aside";
    EXPECT_FALSE(car.Get<CarEntity>()->parked);

    car.Get<CarController>()->Throttle = 0.6f;
    play.engine.Advance(6);
    car.Get<CarController>()->Throttle = 0;
    // Without this distance the later check that the car is back would pass for a car that never
    // moved.
    ASSERT_GT(Near(car.Position(), stoodAt), 5.0f) << "the car should have been driven away";

    // 6 s have been driven already, so this stops at 30.9 s. The clock reads 00:00 by then
    // although the drive goes on until 31 s, and the next 0.2 s carries it to 31.1 s.
    play.engine.Advance(30.9f - 6);
    EXPECT_TRUE(On(hud.VehicleCanvasObj)) << "the drive lasts 31 s";
    EXPECT_EQ(TextIn(hud.timerText), "00:00");
    play.engine.Advance(0.2f);
    EXPECT_LT(Near(car.Position(), stoodAt), 1e-4f);
    EXPECT_LT(Turned(car.Rotation(), stoodFacing), 1e-6f);
    EXPECT_TRUE(car.Child(0)->ActiveSelf()) << "the seller is back";
    EXPECT_TRUE(On(game.FPS_Character));
    EXPECT_LT(Near(play.Walker().Position(), walkerAt), 0.05f) << "the player walks on from where the drive began";
    EXPECT_TRUE(On(hud.FPS_Canvas));
    EXPECT_FALSE(On(hud.VehicleCanvasObj));

    // Car01 is owned and could draw buyers, so 40 s of quiet shows that the end of a test drive
    // does not set the buyer calls going again.
    play.engine.Advance(40);
    EXPECT_TRUE(BuyersInTheStreet(play).empty());
    EXPECT_EQ(game.BuyersSpawned, 0);
    EXPECT_FALSE(game.HasPendingCall("SpawnBuyerNearPlayer"));
    EXPECT_LT(Near(car.Position(), stoodAt), 1e-4f) << "the car stays put";
}

TEST(PlayerModes, GettingOutOfABoughtCarPutsThePlayerBesideItAndBuyersComeAgain) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    SceneObject& car = CarObject(play, "Car16");
    auto& controller = *car.Get<CarController>();
    // RidePurchasedCar acts on the car in hand, so the car has to be highlighted first.
    Highlight(play, car);

    game.RidePurchasedCar();
    EXPECT_TRUE(On(hud.TurnToFPSBtn));
    EXPECT_TRUE(controller.Drives());
    EXPECT_FALSE(car.Get<RigidBody>()->IsKinematic);
    EXPECT_TRUE(game.VehicleCamera->Owner().ActiveSelf());
    EXPECT_EQ(game.VehicleCamera->Target.Get(), &car);
    // The minimap follows whatever the player controls: the car's own camera while driving, the
    // walker's again after getting out.
    EXPECT_EQ(game.MiniMap->ShownCamera.Get(), car.Get<MinimapCamera>());
    EXPECT_TRUE(car.Get<MinimapItem>()->Enabled());
    EXPECT_FALSE(game.HasPendingCall("SpawnBuyerNearPlayer")) << "no buyers while driving";

    // The car moves for 3 s before the player gets out, so the walker's place is compared with
    // where the seller's spot is now and not with where the ride began.
    controller.Throttle = 0.6f;
    play.engine.Advance(3);
    controller.Throttle = 0;
    ASSERT_TRUE(hud.TurnToFPSBtn->Click());
    EXPECT_LT(Near(play.Walker().Position(), car.Child(0)->Position()), 1e-3f) << "out at the seller's spot";
    EXPECT_FALSE(controller.EngineRunning());
    EXPECT_TRUE(car.Get<RigidBody>()->IsKinematic);
    EXPECT_FALSE(game.VehicleCamera->Owner().ActiveSelf());
    EXPECT_EQ(game.MiniMap->ShownCamera.Get(), play.Walker().Get<MinimapCamera>());
    EXPECT_FALSE(car.Get<MinimapCamera>()->Enabled());
    EXPECT_FALSE(car.Get<MinimapItem>()->Enabled());

    // The controller outlives the engine stop for a moment: it is still enabled at 0.4 s and off
    // at 0.6 s, either side of the half second.
    play.engine.Advance(0.4f);
    EXPECT_TRUE(controller.Enabled());
    play.engine.Advance(0.2f);
    EXPECT_FALSE(controller.Enabled()) << "switched off half a second after the engine stopped";

    play.engine.Advance(4.3f);  // 4.9 s out of the car
    EXPECT_TRUE(BuyersInTheStreet(play).empty());
    // This makes 5.1 s since getting out, just past the 5 s at which the first buyer is due.
    play.engine.Advance(0.2f);
    EXPECT_EQ(BuyersInTheStreet(play).size(), 1u) << "a buyer comes to the parked car 5 s after getting out";
    EXPECT_EQ(game.BuyersSpawned, 1);
}

// A car the player owns is driven again from its card, as often as wanted, while it stands still; getting out
// leaves it where it was driven. A car for sale never offers it.
TEST(PlayerModes, TheCardOfAParkedOwnCarOffersToDriveItAgain) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car16"});
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    SceneObject& car = CarObject(play, "Car16");
    Console console(play.engine);
    auto walkUp = [&](SceneObject& to) {
        console.Execute("contact end /FPS_Character " + to.Path());
        return console.Execute("contact begin /FPS_Character " + to.Path());
    };

    ASSERT_EQ(walkUp(CarObject(play, "Car15")), "ok\n");
    EXPECT_FALSE(On(hud.DriveOwnedCarBtn)) << "a car for sale is only test-driven";
    EXPECT_TRUE(On(hud.TestDriveBtn));

    for (int drive = 0; drive < 2; ++drive) {
        SCOPED_TRACE(drive);
        ASSERT_EQ(walkUp(car), "ok\n");
        EXPECT_TRUE(On(hud.DriveOwnedCarBtn));
        EXPECT_TRUE(On(hud.GoToOfficeBtn)) << "the card's other offers stay";
        EXPECT_FALSE(On(hud.TestDriveBtn));
        const Vec3 stoodAt = car.Position();
        ASSERT_TRUE(hud.DriveOwnedCarBtn->Click());
        EXPECT_TRUE(On(hud.TurnToFPSBtn)) << "no time limit: the player gets out when they like";
        EXPECT_FALSE(hud.timerText->Owner().Parent()->ActiveSelf()) << "no countdown";
        car.Get<CarController>()->Throttle = drive == 0 ? 0.6f : -0.6f;  // out of the slot, then back
        play.engine.Advance(2);
        car.Get<CarController>()->Throttle = 0;
        play.engine.Advance(3);
        ASSERT_TRUE(hud.TurnToFPSBtn->Click());
        play.engine.Advance(1);
        EXPECT_GT(Near(car.Position(), stoodAt), 3.0f) << "the car stays where it was left";
        EXPECT_LT(Near(play.Walker().Position(), car.Child(0)->Position()), 0.2f);
    }

    // Still rolling (pushed by something): not offered until it rests.
    auto& body = *car.Get<RigidBody>();
    body.SetKinematic(false);
    body.SetVelocity({0, 0, 4});
    ASSERT_EQ(walkUp(car), "ok\n");
    EXPECT_TRUE(On(hud.purchaseUI));
    EXPECT_FALSE(On(hud.DriveOwnedCarBtn));
    EXPECT_FALSE(game.HasPendingCall("TurnOnFPS"));
}

// Straight from the end of a test drive into buying and driving the car: the switch-off meant for the car just left
// comes half a second later and must leave the car now driven alone.
TEST(PlayerModes, ACarDrivenOffWithinHalfASecondOfGettingOutKeepsDriving) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    SceneObject& car = CarObject(play, "Car16");
    auto& controller = *car.Get<CarController>();
    Console console(play.engine);
    ASSERT_EQ(console.Execute("contact begin /FPS_Character " + car.Path()), "ok\n");
    ASSERT_TRUE(hud.TestDriveBtn->Click());
    // Ends only 0.05 s after the 31 s drive does, which leaves the switch-off of the controller
    // still pending when the ride begins below.
    play.engine.Advance(31.05f);
    ASSERT_TRUE(On(game.FPS_Character)) << "the test drive is over";

    game.RidePurchasedCar();
    // A full second takes the scene past the moment of the old switch-off. Checked any sooner, the
    // controller would be enabled whether or not that call was held back.
    play.engine.Advance(1);
    EXPECT_TRUE(controller.Enabled());
    EXPECT_TRUE(controller.Drives());
    const Vec3 from = car.Position();
    controller.Throttle = 0.6f;
    play.engine.Advance(2);
    EXPECT_GT(Near(car.Position(), from), 3.0f) << "the car drives";
}

TEST(PlayerModes, TheOfficeDoorSwingsBetweenShutAndOpen) {
    // Only an angle of 180 turns to 90. The other starting angles, the in-between 45 and the 0
    // included, go to 180, so a door left at an odd angle finds its way back to one of the two
    // positions.
    const struct { float from, to; } presses[] = {{180, 90}, {90, 180}, {45, 180}, {0, 180}};
    PlayScene play;
    play.MarkVisited();
    play.Start();
    SceneObject& door = *play.Game().Door;
    for (const auto& press : presses) {
        SCOPED_TRACE(press.from);
        // The angle is set afresh for each row, so no row depends on where the previous press left
        // the door.
        door.SetLocalRotation(Quat::Euler(0, press.from, 0));
        play.Game().TurnONOffDoor();
        EXPECT_NEAR(door.LocalRotation().EulerDegrees().y, press.to, 1e-3f);
    }
}

TEST(PlayerModes, TheOfficeComputerStepsRoundTheOwnedCars) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01", "Car05", "Car09"});
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    // A reference to the live list, so the expected values below come from the inventory itself.
    const auto& owned = play.Inventory().carList;

    game.TurnONComputer();
    EXPECT_TRUE(On(hud.ComputerScreen));
    EXPECT_FALSE(On(hud.BasePanel));
    EXPECT_TRUE(On(game.Computer_Camera));
    EXPECT_FALSE(On(game.FPS_Character));
    EXPECT_EQ(TextIn(hud.ComputerScreenName), "Marlow");
    EXPECT_EQ(TextIn(hud.ComputerScreenModel), "Hatch 1.2");
    EXPECT_EQ(TextIn(hud.ComputerScreenCarYear), "2004");
    EXPECT_EQ(TextIn(hud.ComputerScreenCarPrice), "2000");
    EXPECT_TRUE(On(hud.ChangePriceOnPCBtn));
    // Switching the computer on with cars owned logs the index it starts at, and this message has
    // to be the latest one.
    EXPECT_EQ(play.TakeErrors().back(), "Computer list index is 0");

    // Three cars give indexes 0 to 2, and stepping wraps at both ends: Previous from 0 shows 2,
    // and Next from 2 shows 0. A word that is neither leaves the index where it was.
    const struct {
        const char* press;
        int shows;
    } steps[] = {{"Previous", 2}, {"Next", 0}, {"Next", 1}, {"Next", 2}, {"Next", 0}, {"Sideways", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.press);
        // The two known words go through their buttons, which checks the wiring as well. The
        // unknown word has no button, so it is passed to ChangeComputerStats directly.
        if (std::string_view(step.press) == "Next")
            ASSERT_TRUE(hud.NextInInventoryBtn->Click());
        else if (std::string_view(step.press) == "Previous")
            ASSERT_TRUE(hud.PreviousInInventoryBtn->Click());
        else
            game.ChangeComputerStats(step.press);
        EXPECT_EQ(game.ComputerListIndex, step.shows);
        const auto& shown = owned[static_cast<std::size_t>(step.shows)];
        EXPECT_EQ(TextIn(hud.ComputerScreenName), shown.name);
        EXPECT_EQ(TextIn(hud.ComputerScreenCarPrice), AmountText(shown.price));
    }

    ASSERT_TRUE(play.ActiveScene().Find("ExitComputerBtn")->Get<UiButton>()->Click());
    EXPECT_FALSE(On(hud.ComputerScreen));
    EXPECT_TRUE(On(hud.BasePanel));
    EXPECT_TRUE(On(hud.FPS_Canvas));
    EXPECT_FALSE(On(game.Computer_Camera));
    EXPECT_TRUE(On(game.FPS_Character));
}

// Seated at the computer the walker's own button and hint are gone; standing up, at the desk still, both are back.
TEST(PlayerModes, SeatedAtTheComputerTheWalkersButtonAndHintAreHidden) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    UI_Manager& hud = play.Hud();
    SceneObject* zone = play.ActiveScene().FindAllByTag("Computer").front();
    play.Walker().SetPosition(zone->Position());
    ASSERT_GE(AdvanceUntil(
                  play, [&] { return On(hud.ComputerBtn); }, 1),
              0);
    SceneObject* hint = play.ActiveScene().Find("WalkHint");
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hud.ComputerBtn->Click());
    play.engine.Advance(0.2f);
    EXPECT_TRUE(On(hud.ComputerScreen));
    EXPECT_FALSE(On(hud.ComputerBtn));
    EXPECT_FALSE(hint->ActiveInHierarchy());
    ASSERT_TRUE(play.ActiveScene().Find("ExitComputerBtn")->Get<UiButton>()->Click());
    play.engine.Advance(0.2f);
    EXPECT_TRUE(On(hud.ComputerBtn));
    EXPECT_TRUE(hint->ActiveInHierarchy());
}

// Talking to a seller takes the walker away and the walking keys' line with it; leaving the talk brings both back.
TEST(PlayerModes, TalkingToASellerHidesTheWalkingHintUntilTheTalkIsLeft) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    UI_Manager& hud = play.Hud();
    GameManager& game = play.Game();
    SceneObject* hint = play.ActiveScene().Find("WalkHint");
    ASSERT_NE(hint, nullptr);
    CarEntity* entity = play.ActiveScene().FindComponents<CarEntity>().front();
    entity->detailsToBuy();
    game.HighlightedSeller = entity->Owner().Child(0)->SelfRef();
    game.BuyerSeller = GameManager::kTalkingToSeller;
    Show(hud.ChatBtn, true);
    ASSERT_TRUE(hud.ChatBtn->Click());
    play.engine.Advance(0.2f);
    EXPECT_TRUE(On(hud.CommunicationPanel));
    EXPECT_FALSE(hint->ActiveInHierarchy());
    ASSERT_TRUE(play.ActiveScene().Find("LeaveChatBtn")->Get<UiButton>()->Click());
    play.engine.Advance(0.2f);
    EXPECT_TRUE(game.FPS_Character->ActiveSelf());
    EXPECT_TRUE(hint->ActiveInHierarchy());
}

TEST(PlayerModes, TheOfficeComputerWithoutCarsShowsNill) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    game.TurnONComputer();
    // With nothing to step through, both directions must leave the index at 0 instead of wrapping
    // to -1 or moving on to 1.
    game.ChangeComputerStats("Next");
    game.ChangeComputerStats("Previous");
    EXPECT_EQ(game.ComputerListIndex, 0);
    for (const auto* text :
         {&hud.ComputerScreenName, &hud.ComputerScreenModel, &hud.ComputerScreenCarYear, &hud.ComputerScreenCarPrice})
        EXPECT_EQ(TextIn(*text), "Nill");
    EXPECT_FALSE(On(hud.ChangePriceOnPCBtn));
    EXPECT_FALSE(On(hud.NextInInventoryBtn));
    EXPECT_FALSE(On(hud.PreviousInInventoryBtn));
    // No message is expected here: the starting index is logged when there is a car to show, not
    // for an empty office.
    EXPECT_TRUE(play.TakeErrors().empty());
}

// The count kept beside the list can run ahead of it; the screen then shows none instead of reading past the end.
TEST(PlayerModes, TheOfficeComputerShowsNoneForACountedCarMissingFromTheList) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    play.Inventory().ResetData();  // the list goes, the count stays
    play.Game().TurnONComputer();
    EXPECT_EQ(TextIn(play.Hud().ComputerScreenName), "Nill");
    EXPECT_FALSE(On(play.Hud().NextInInventoryBtn));
    // The messages are taken once and kept, because taking them empties the log and two checks
    // need them.
    auto errors = play.TakeErrors();
    EXPECT_TRUE(Logged(errors, "Computer list index is 0"));
    EXPECT_TRUE(
        Logged(errors, "The office computer has no owned car at entry 0 (0 in the list, 1 counted): it shows none"));
}

TEST(PlayerModes, TheListingPriceIsChangedOnTheComputer) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01", "Car05"});
    UI_Manager& hud = play.Hud();
    play.Game().TurnONComputer();
    ASSERT_TRUE(hud.NextInInventoryBtn->Click());

    ASSERT_TRUE(hud.ChangePriceOnPCBtn->Click());
    EXPECT_EQ(TextIn(hud.ComputerScreenTextBWEdit),
              "Set Price Between <color=#0DFF00>4800</color> & <color=#0DFF00>7200</color> To Sell Faster");
    hud.PriceEditor->Type("7000");
    hud.PriceEditor->EndEdit();
    play.engine.Frame(1.0f / 60);
    auto& focus = play.engine.Service<UiFocus>();
    EXPECT_EQ(focus.Field(), hud.PriceEditor.Get()) << "the field takes the keyboard when its row opens";
    ASSERT_TRUE(play.ActiveScene().Find("ConfirmPriceBtn")->Get<UiButton>()->Click());
    EXPECT_EQ(focus.Field(), nullptr) << "confirmed, the keyboard is the computer's again";
    EXPECT_EQ(play.Inventory().carList[1].price, 7000.0f);
    EXPECT_EQ(TextIn(hud.ComputerScreenCarPrice), "7000") << "the screen shows the new listing";
    EXPECT_EQ(TextIn(hud.ComputerScreenName), "Brandt");
    EXPECT_EQ(play.Inventory().carList[0].price, 2000.0f);
    EXPECT_NE(play.Store().GetString("CarList").find("\"price\":7000.0"), std::string::npos);
}

TEST(PlayerModes, TheCashVideoPaysOnlyWhenWatched) {
    PlayScene play;
    play.MarkVisited();
    // Stored before Start so that the wallet begins with this balance.
    play.Store().SetFloat("PlayerBalance", 250.5f);
    play.Start();
    GameManager& game = play.Game();

    game.WatchVideoToGet1000Cash();  // the offer asks first: nothing is paid before a video is watched
    EXPECT_TRUE(game.RewardCoinsGameplay);
    EXPECT_EQ(PlayerWallet::Instance->Balance, 250.5f);

    game.RewardCoinsGameplay = true;
    // Called directly in place of a video watched to the end. The pay is 1000, so 250.5 becomes
    // 1250.5; both are exact as floats, which is why plain equality works here.
    game.GiveCoinsAfterAdSuccessful();
    EXPECT_FALSE(game.RewardCoinsGameplay);
    EXPECT_EQ(PlayerWallet::Instance->Balance, 1250.5f);
    // The wallet in memory and the stored balance have to agree after the payment.
    EXPECT_EQ(play.Store().GetFloat("PlayerBalance"), 1250.5f);
}

TEST(PlayerModes, ModeSwitchesWithoutACarInHandChangeNothing) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    // Clears what the start-up logged, so the messages read in the loop come from the mode
    // switches.
    play.TakeErrors();
    for (const char* op : {"TurnOnTestDrive", "RidePurchasedCar", "TurnOnFPS"}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(CallOperation(play.Game(), op, ""), "");
        EXPECT_TRUE(On(play.Game().FPS_Character));
        EXPECT_TRUE(On(play.Hud().FPS_Canvas));
        EXPECT_FALSE(play.Hud().isTimerRunning);
        auto errors = play.TakeErrors();
        // An ASSERT, because calling back() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("no car in hand (GameManager.HighlightedCar is empty)"), std::string::npos);
    }
}

}  // namespace carlot::testing
