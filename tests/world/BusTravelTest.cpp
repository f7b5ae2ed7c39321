/*
 * Plays journeys in the city scene, by bus and in a bought car, from the choice of a destination
 * to the arrival. Setting off shows the travelling panels, takes the fare for a bus ride and sets
 * the static GameManager::location. After 5 s the play scene is loaded anew and the walker is
 * placed at the spot that belongs to the location. Objects of the old scene are gone by then, so
 * the tests fetch the game, the walker and the car again after the reload.
 */
#include <gtest/gtest.h>

#include "economy/PlayerWallet.h"
#include "platform/vehicles/CarController.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

struct BusStopPlay {
    // The cash is written to the store before Start(), so that the wallet begins with it.
    explicit BusStopPlay(float cash) {
        play.MarkVisited();
        play.Store().SetFloat("PlayerBalance", cash);
        play.Start();
        play.Hud().BusRide->SetActive(true);  // standing at the bus stop
    }
    // Presses the real button for the place, so the wiring from the button to the journey is
    // tested too.
    bool Ride(const std::string& place) { return play.ActiveScene().Find("BusTo" + place)->Get<UiButton>()->Click(); }
    PlayScene play;
};

}  // namespace

TEST(BusTravel, EveryDestinationShowsItsPanelAndArrivesAtItsSpot) {
    using L = GameManager::CurrentLocation;
    // The last three places share panel 3 but have spots of their own, so panel and spot are
    // listed separately.
    const struct {
        const char* place;
        std::size_t panel;
        L location;
        std::size_t spot;
    } trips[] = {
        {"Office", 0, L::Office, 0},   {"MarketPlace", 1, L::MarketPlace, 1}, {"NeighbourHood", 2, L::NeighbourHood, 2},
        {"Auction", 3, L::Auction, 3}, {"RaceCourse", 3, L::RaceCourse, 4},   {"JunkYard", 3, L::JunkYard, 5}};
    for (const auto& trip : trips) {
        SCOPED_TRACE(trip.place);
        BusStopPlay stop(500);
        PlayScene& play = stop.play;
        // Kept for comparing addresses alone: a different GameManager means that the scene was
        // loaded again. It must not be dereferenced after that.
        GameManager* before = &play.Game();
        ASSERT_TRUE(stop.Ride(trip.place));
        const auto& panels = play.Hud().TravelPanels;
        for (std::size_t k = 0; k < panels.size(); ++k) EXPECT_EQ(On(panels[k]), k == trip.panel) << "panel " << k;
        EXPECT_TRUE(On(play.Hud().TravelingPanel));
        EXPECT_EQ(GameManager::location, trip.location);
        EXPECT_EQ(PlayerWallet::Instance->Balance, 490.0f);
        // The fare of 10 is in the store as soon as the ride begins; the same check after the
        // reload shows that arriving does not charge again.
        EXPECT_EQ(play.Store().GetFloat("PlayerBalance"), 490.0f);

        // Just short of the 5 s, then 0.2 s more to pass them, and one frame for the new scene.
        play.engine.Advance(4.9f);
        EXPECT_EQ(&play.Game(), before) << "the cover stays 5 s";
        play.engine.Advance(0.2f);
        play.engine.Frame(1.0f / 60);
        ASSERT_NE(&play.Game(), before) << "the play scene is loaded again";
        EXPECT_LT(Near(play.Walker().Position(), play.Game().FPS_Positons[trip.spot]->Position()), 0.05f);
        EXPECT_EQ(play.Store().GetFloat("PlayerBalance"), 490.0f);
    }
}

TEST(BusTravel, TheFareIsNeverRefusedAndAShortBalanceEndsAtZero) {
    // 4 less the fare of 10 would be -6; the balance stops at 0 and the ride goes ahead.
    BusStopPlay stop(4);
    ASSERT_TRUE(stop.Ride("Auction"));
    EXPECT_EQ(PlayerWallet::Instance->Balance, 0.0f);
    EXPECT_EQ(stop.play.Store().GetFloat("PlayerBalance"), 0.0f);
    EXPECT_EQ(TextIn(stop.play.Hud().Balance), "$0");
}

TEST(BusTravel, AnUnknownDestinationGoesRoundToWhereItStarted) {
    BusStopPlay stop(500);
    PlayScene& play = stop.play;
    GameManager::location = GameManager::CurrentLocation::MarketPlace;
    play.TakeErrors();
    // Called directly, as a name without a bus stop button cannot be clicked. The fare is still
    // taken and the cover shown, but no destination panel lights up, and the location set above
    // decides the arrival spot, number 1.
    play.Game().RideBusTo("Moon");
    EXPECT_TRUE(On(play.Hud().TravelingPanel));
    for (const auto& panel : play.Hud().TravelPanels) EXPECT_FALSE(On(panel));
    EXPECT_EQ(PlayerWallet::Instance->Balance, 490.0f);
    EXPECT_EQ(play.TakeErrors(),
              std::vector<std::string>{"RideBusTo: \"Moon\" is no bus destination (Office, MarketPlace, NeighbourHood, "
                                       "Auction, RaceCourse, JunkYard): the bus comes back to where it started"});
    play.engine.Advance(5.2f);
    EXPECT_EQ(GameManager::location, GameManager::CurrentLocation::MarketPlace);
    EXPECT_LT(Near(play.Walker().Position(), play.Game().FPS_Positons[1]->Position()), 0.05f);
}

TEST(BusTravel, ASecondChoiceOnTheWayIsNotCharged) {
    BusStopPlay stop(500);
    ASSERT_TRUE(stop.Ride("JunkYard"));
    // The click itself is accepted, but the journey under way goes on: one fare, the first
    // location and the first panel remain.
    ASSERT_TRUE(stop.Ride("Office"));
    EXPECT_EQ(PlayerWallet::Instance->Balance, 490.0f);
    EXPECT_EQ(GameManager::location, GameManager::CurrentLocation::JunkYard);
    EXPECT_TRUE(On(stop.play.Hud().TravelPanels[3]));
    EXPECT_FALSE(On(stop.play.Hud().TravelPanels[0]));
}

// A car just bought at the market place, driven into the office's arrival zone.
TEST(BusTravel, DrivingABoughtCarToTheOfficeParksItThere) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    GameManager::location = GameManager::CurrentLocation::MarketPlace;
    SceneObject& car = CarObject(play, "Car16");
    Highlight(play, car);
    // The purchase is not played through; the store entry, the inventory record and the count of
    // cars are set by hand before the ride starts.
    play.Store().SetInt("Car16", 2);
    CarInventory& inventory = play.Inventory();
    inventory.AddCar("Car16", "Vellum", "City Hybrid", 2019, 18200);
    ++inventory.TotalCars;
    play.Game().RidePurchasedCar();
    GameManager* before = &play.Game();
    play.TakeErrors();

    // Rolling into the zone from just short of it.
    SceneObject& zone = *play.ActiveScene().FindByPath("/City/Office/CarArrival");
    // The zone's own height is subtracted so that the car stands at y = 0.6 wherever the zone's
    // centre is. It starts 12 m before the centre and faces +z, so the throttle alone takes it in.
    car.SetPose(zone.Position() + Vec3{0, 0.6f - zone.Position().y, -12}, Quat{});
    car.Get<CarController>()->Throttle = 0.5f;
    // The save panel is the sign of arrival; a result that is not above 0 means it did not appear
    // within the limit of 8.
    EXPECT_GT(AdvanceUntil(
                  play, [&] { return On(play.Hud().SavePanel); }, 8),
              0)
        << "the car never arrived";
    EXPECT_FALSE(car.Get<CarController>()->EngineRunning());
    EXPECT_EQ(GameManager::location, GameManager::CurrentLocation::Office);
    // The arrival logs this text, spelled just so; the errors were emptied before the drive, so it
    // stems from there.
    EXPECT_TRUE(Logged(play.TakeErrors(), "Erro"));

    play.engine.Advance(4.9f);
    EXPECT_EQ(&play.Game(), before);
    play.engine.Advance(0.2f);
    play.engine.Frame(1.0f / 60);
    ASSERT_NE(&play.Game(), before);
    EXPECT_LT(Near(play.Walker().Position(), play.Game().FPS_Positons[0]->Position()), 0.05f);
    // Fetched again by name, because the car driven above belonged to the scene that has been
    // replaced.
    SceneObject& parked = CarObject(play, "Car16");
    // Compared exactly, without a tolerance: the first car of the inventory stands precisely on
    // slot 0.
    EXPECT_EQ(parked.Position(), play.Game().BoughtCarPos[0]->Position()) << "in its slot at the office";
    EXPECT_FALSE(parked.Child(0)->ActiveSelf()) << "no seller beside an owned car";
}

}  // namespace carlot::testing
