#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Console.h"
#include "economy/CarEntity.h"
#include "platform/core/Scene.h"
#include "tests/world/PlaySceneFixture.h"
#include "world/selfDistruct.h"

namespace carlot::testing {

namespace {

constexpr float kStep = 1.0f / 60;

SceneObject& At(PlayScene& play, const char* path) {
    SceneObject* object = play.ActiveScene().FindByPath(path);
    if (!object) throw std::runtime_error(std::string("the GamePlay scene has no ") + path);
    return *object;
}

// The walker standing on the ground under a zone (zones float a little above the ground).
void WalkerTo(PlayScene& play, const SceneObject& spot) {
    Vec3 p = spot.Position();
    play.Walker().SetPose({p.x, 0, p.z}, play.Walker().Rotation());
}

// A car standing on its wheels under a zone.
void CarTo(SceneObject& car, const SceneObject& spot) {
    Vec3 p = spot.Position();
    car.SetPose({p.x, 0.6f, p.z}, spot.Rotation());
}

void WalkerAway(PlayScene& play) {
    WalkerTo(play, *play.Game().FPS_Positons[0]);
}

SceneObject& CarForSale(PlayScene& play) {
    return *play.Inventory().AllCars.front();
}

// Everything a contact could change: every HUD element's switch, who the player deals with, a pending load.
struct Observable {
    std::vector<bool> hud;
    SceneObject* car;
    SceneObject* buyer;
    SceneObject* seller;
    int buyerSeller;
    bool loading;
    bool operator==(const Observable&) const = default;
};

Observable Observe(PlayScene& play) {
    Observable seen{{},
                    play.Game().HighlightedCar.Get(),
                    play.Game().HighlightedBuyer.Get(),
                    play.Game().HighlightedSeller.Get(),
                    play.Game().BuyerSeller,
                    play.engine.HasPendingLoad()};
    std::vector<SceneObject*> todo{&play.Hud().Owner()};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        seen.hud.push_back(o->ActiveSelf());
        for (SceneObject* child : o->Children()) todo.push_back(child);
    }
    return seen;
}

class Triggers : public ::testing::Test {
protected:
    void SetUp() override {
        play.MarkVisited();
        play.Start();
        play.engine.Advance(1.2f);  // past the start-up's hiding of the chat button
        play.TakeErrors();
    }
    PlayScene play;
};

}  // namespace

TEST_F(Triggers, WalkingIntoAZoneOffersWhatIsDoneThereAndLeavingTakesItBack) {
    const struct {
        const char* zone;
        Ref<SceneObject> offer;
    } cases[] = {
        {"/City/Office/Computer", play.Hud().ComputerBtn->Owner().SelfRef()},
        {"/City/Office/DoorZone0", play.Hud().DoorBtn->Owner().SelfRef()},
        {"/City/Locations/MarketPlace/BusStop", play.Hud().BusRide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        WalkerTo(play, At(play, c.zone));
        play.engine.Advance(0.1f);
        EXPECT_TRUE(On(c.offer));
        WalkerAway(play);
        play.engine.Advance(0.1f);
        EXPECT_FALSE(On(c.offer));
    }
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

// A buyer's persist row turns the seller's offer into a sale: the haggle button goes while the buyer is touched.
TEST_F(Triggers, ASellerThenABuyerLeaveOnlyTheSaleOffered) {
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    SceneObject& seller = *CarForSale(play).Child(0);
    WalkerTo(play, seller);
    play.engine.Advance(0.1f);
    EXPECT_TRUE(On(hud.ChatBtn));
    EXPECT_TRUE(On(hud.BarginBtn));
    EXPECT_EQ(game.HighlightedSeller.Get(), &seller);
    EXPECT_EQ(game.BuyerSeller, 3);

    SceneObject& buyer =
        play.ActiveScene().Instantiate(*game.Buyers.front(), play.Walker().Position() + Vec3{0, 0.6f, 0}, {});
    play.engine.Advance(0.1f);
    EXPECT_TRUE(On(hud.ChatBtn));
    EXPECT_TRUE(On(hud.SaleButton));
    EXPECT_FALSE(On(hud.BarginBtn));
    EXPECT_EQ(game.HighlightedBuyer.Get(), &buyer);
    EXPECT_EQ(game.HighlightedSeller.Get(), &seller);
    EXPECT_EQ(game.BuyerSeller, 2);

    // Walking off: nothing about either person is offered any more; the seller is still the last one met.
    Show(hud.BarginBtn, true);
    WalkerAway(play);
    play.engine.Advance(0.1f);
    EXPECT_FALSE(On(hud.ChatBtn));
    EXPECT_TRUE(game.HighlightedBuyer.Empty());
    EXPECT_FALSE(On(hud.BarginBtn));
    EXPECT_EQ(game.HighlightedSeller.Get(), &seller);
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

// The talk and haggle buttons last only while the walker stands within the seller's reach: walking away, or being
// taken away (a test drive, a trip), takes them; coming back brings them again.
TEST_F(Triggers, ASellersButtonsGoWhenTheWalkerLeavesTheirReach) {
    UI_Manager& hud = play.Hud();
    SceneObject& seller = *CarForSale(play).Child(0);
    auto offered = [&] { return On(hud.ChatBtn) && On(hud.BarginBtn); };
    auto nothingOffered = [&] { return !On(hud.ChatBtn) && !On(hud.BarginBtn); };

    WalkerTo(play, seller);
    play.engine.Advance(0.1f);
    ASSERT_TRUE(offered());
    WalkerAway(play);
    play.engine.Advance(0.1f);
    EXPECT_TRUE(nothingOffered()) << "walked away";

    WalkerTo(play, seller);
    play.engine.Advance(0.1f);
    ASSERT_TRUE(offered());
    play.Walker().SetActive(false);
    WalkerAway(play);
    play.Walker().SetActive(true);
    play.engine.Advance(0.1f);
    EXPECT_TRUE(nothingOffered()) << "taken away while switched off";

    WalkerTo(play, seller);
    play.engine.Advance(0.1f);
    EXPECT_TRUE(offered()) << "back at the seller";
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST_F(Triggers, ACarInTheRepairBayIsOfferedARepairOnce) {
    SceneObject& car = CarForSale(play);
    UI_Manager& hud = play.Hud();
    // The car's body, its reach and its seller all touch the zone: the bay still counts one arrival.
    CarTo(car, At(play, "/City/Services/RepairBay/RepairBayEntrance"));
    play.engine.Advance(0.2f);
    EXPECT_EQ(play.Game().HighlightedCar.Get(), &car);
    EXPECT_TRUE(On(hud.RepairCarBtn));
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{"Working Car Repair RepairCarBtn"});

    Show(hud.SaleAtHighPrice, true);
    CarTo(car, At(play, "/City/Services/PaintPlatform"));
    play.engine.Advance(0.2f);
    EXPECT_FALSE(On(hud.RepairCarBtn));
    EXPECT_FALSE(On(hud.SaleAtHighPrice));
    EXPECT_TRUE(On(hud.PaintBtn));
    CarTo(car, *play.Game().FPS_Positons[0]);
    play.engine.Advance(0.2f);
    EXPECT_FALSE(On(hud.PaintBtn));
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST_F(Triggers, ACarIsParkedWhileItStandsInABay) {
    SceneObject& car = CarForSale(play);
    CarEntity& entity = *car.Get<CarEntity>();
    car.SetPose(play.Game().BoughtCarPos[3]->Position(), play.Game().BoughtCarPos[3]->Rotation());
    play.engine.Advance(0.1f);
    for (int step = 0; step < 3; ++step) {
        entity.parked = false;
        play.engine.Frame(kStep);
        EXPECT_TRUE(entity.parked) << "set again on every physics step in the bay";
    }
    CarTo(car, *play.Game().FPS_Positons[0]);
    play.engine.Advance(0.1f);
    EXPECT_FALSE(entity.parked);
    play.engine.Advance(0.5f);
    EXPECT_FALSE(entity.parked);
}

// Only cars react to the finish line and the office's arrival zone; only the walker to people and the computer.
TEST_F(Triggers, ContactsOutsideTheTablesChangeNothing) {
    Show(play.Game().RacePath, true);
    Console console(play.engine);
    const char* contacts[] = {
        "contact begin /FPS_Character /City/RaceCourse/RacePath/FinishLine",
        "contact begin /FPS_Character /City/Office/CarArrival",
        "contact begin /FPS_Character /City/Office/Parking/Slot00/Bay",
        "contact persist /FPS_Character /City/Office/Parking/Slot00/Bay",
        "contact begin /Cars/Car15 /City/Office/Computer",
        "contact begin /Cars/Car15 /Cars/Car16/Seller",
        "contact end /Cars/Car15 /City/Office/DoorZone0",
        "contact begin /City/Office/Computer /City/Office/DoorZone0",
    };
    for (const char* contact : contacts) {
        SCOPED_TRACE(contact);
        Observable before = Observe(play);
        EXPECT_EQ(console.Execute(contact), "ok\n");
        EXPECT_TRUE(Observe(play) == before);
    }
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST_F(Triggers, AnUntouchedBuyerLeavesAfterTwentyTwoAndAHalfSeconds) {
    GameManager& game = play.Game();
    SceneObject& spot = *game.FPS_Positons[1];
    Ref<SceneObject> ignored = play.ActiveScene().Instantiate(*game.Buyers.front(), spot.Position(), {}).SelfRef();
    Ref<SceneObject> touched =
        play.ActiveScene().Instantiate(*game.Buyers.back(), play.Walker().Position() + Vec3{0, 0.6f, 0}, {}).SelfRef();
    game.BuyersSpawned = 2;
    play.engine.Advance(19.9f);
    EXPECT_TRUE(ignored);
    EXPECT_EQ(game.BuyersSpawned, 2);
    play.engine.Advance(0.2f);
    EXPECT_EQ(game.BuyersSpawned, 1) << "counted out when it decides to leave";
    EXPECT_TRUE(ignored) << "and gone 2.5 s later";
    play.engine.Advance(2.3f);
    EXPECT_TRUE(ignored);
    play.engine.Advance(0.2f);
    EXPECT_FALSE(ignored);
    ASSERT_TRUE(touched) << "the walker's touch keeps a buyer waiting";
    play.engine.Advance(30);
    EXPECT_TRUE(touched);
    EXPECT_EQ(game.BuyersSpawned, 1);

    // Leaving is counted once, however often it is asked for.
    auto& leaving = *touched->Get<selfDistruct>();
    leaving.DestroyObj();
    leaving.DestroyObj();
    EXPECT_EQ(game.BuyersSpawned, 0);
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST_F(Triggers, NoticesThatGoByThemselvesStayTheirFullTime) {
    SceneObject& emoji = *play.Inventory().MoneyEmoji;
    emoji.SetActive(true);
    play.engine.Advance(2);
    emoji.SetActive(false);
    emoji.SetActive(true);  // shown again before the first showing was over
    play.engine.Advance(2.9f);
    EXPECT_TRUE(emoji.ActiveSelf());
    play.engine.Advance(0.2f);
    EXPECT_FALSE(emoji.ActiveSelf());

    // The not-enough-cash notice closes from its own button.
    Show(play.Hud().NotEnoughCashPanel, true);
    Console console(play.engine);
    EXPECT_EQ(console.Execute("click /HUD/NotEnoughCashPanel/NotEnoughCashOk"), "ok\n");
    EXPECT_FALSE(On(play.Hud().NotEnoughCashPanel));
}

}  // namespace carlot::testing
