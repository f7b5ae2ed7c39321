#include <gtest/gtest.h>

#include <string>

#include "economy/CarCatalogue.h"
#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "hud/FirstStepGuide.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

FirstStepGuide& Guide(PlayScene& play) {
    return *play.Hud().Owner().Get<FirstStepGuide>();
}

// The line under the cash box as the player sees it: empty when it is not shown.
std::string Shown(PlayScene& play) {
    const Ref<UiText>& line = Guide(play).GuideLine;
    return line && line->Owner().ActiveInHierarchy() ? line->Text : std::string();
}

}  // namespace

// A first play ever, step by step through the game's own actions: each step done moves the line on, across the
// loads of the play scene that an office arrival makes, and after the first sale it is gone, also later on.
TEST(FirstStepGuide, LeadsAFirstTimePlayerFromFindingACarToTheFirstSale) {
    PlayScene play;
    play.Start();
    play.Game().SetAtStart();  // the intro skipped
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Shown(play), FirstStepGuide::LineFor(FirstStepGuide::FindACar));

    SceneObject& car = *play.Inventory().AllCars.front();
    const std::string id = car.Get<CarEntity>()->CarID;
    play.Walker().SetPose(car.Child(CarEntity::kSellerFigure)->Position(), play.Walker().Rotation());
    play.engine.Advance(0.2f);
    EXPECT_EQ(Shown(play), FirstStepGuide::LineFor(FirstStepGuide::BuyIt));

    PlayerWallet::Instance->Balance = 1e6f;
    play.Inventory().TryToPurchaseCar();
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Shown(play), FirstStepGuide::LineFor(FirstStepGuide::DriveToTheOffice));

    play.Reload();  // arrived at the office: the car is parked in its slot
    play.engine.Advance(0.5f);
    EXPECT_EQ(Shown(play), FirstStepGuide::LineFor(FirstStepGuide::SetThePrice));

    play.Game().TurnONComputer();
    play.Store().SetFloat("Custom", play.Inventory().carList.front().price + 100);
    play.Inventory().ChangePrice();
    play.Game().TurnOffComputer();
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Shown(play), FirstStepGuide::LineFor(FirstStepGuide::WaitForABuyer));

    ASSERT_GE(AdvanceUntil(
                  play, [&] { return play.Game().BuyersSpawned > 0; }, 60),
              0)
        << "a buyer comes";
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Shown(play), FirstStepGuide::LineFor(FirstStepGuide::SellIt));

    play.Inventory().ActualID = id;
    play.Hud().offeredPrice = 9000;
    play.Inventory().SellCar();
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Shown(play), "");
    play.Reload();
    EXPECT_EQ(Shown(play), "");
    EXPECT_EQ(play.Store().GetInt("GuideStep"), FirstStepGuide::Done);
}

TEST(FirstStepGuide, IsSwitchedOffByItsSetting) {
    PlayScene play;
    play.Start();
    play.Game().SetAtStart();
    play.engine.Frame(1.0f / 60);
    ASSERT_NE(Shown(play), "");
    play.Store().SetInt("Guide", 0);
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Shown(play), "");
    play.Store().SetInt("Guide", 1);
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Shown(play), FirstStepGuide::LineFor(FirstStepGuide::FindACar));
}

TEST(FirstStepGuide, IsNeverShownToAPlayerFromBefore) {
    PlayScene returning;
    returning.MarkVisited();
    returning.Start();
    returning.engine.Advance(0.5f);
    EXPECT_EQ(Shown(returning), "") << "played before the guide came: nothing to learn";
}

// The first line sends a new player to places where a car within the starting cash stands, and to no other: a
// place named with nothing affordable in it is a walk for nothing.
TEST(FirstStepGuide, FirstLineNamesOnlyPlacesWithACarTheStartingCashBuys) {
    PlayScene play;
    play.Start();
    const float cash = PlayerWallet::Instance->Balance;
    Log log;
    CarCatalogue catalogue = CarCatalogue::Load(log);
    ASSERT_FALSE(catalogue.Empty());
    const std::string line(FirstStepGuide::LineFor(FirstStepGuide::FindACar));
    const struct {
        const char* location;
        const char* named;
    } places[] = {{"JunkYard", "junk yard"}, {"NeighbourHood", "neighbourhood"}, {"MarketPlace", "market"}};
    for (const auto& place : places) {
        bool affordable = false;
        for (const auto& car : catalogue.Cars())
            if (car.location == place.location && car.price <= cash) affordable = true;
        EXPECT_EQ(line.find(place.named) != std::string::npos, affordable) << place.location << " in \"" << line << '"';
    }
}

}  // namespace carlot::testing
