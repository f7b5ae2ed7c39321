#include <gtest/gtest.h>

#include "platform/core/AmountText.h"
#include "platform/core/Scene.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

// Calls the contact handler itself, so no engine step or real overlap is needed. WalkerBeside is
// the counterpart that goes through the engine.
void WalkUpTo(EconomyWorld& world, CarEntity& car) {
    car.OnContactBegin(world.Walker());
}

// In the real city: the walker's feet at a spot beside the car, given in the car's own frame.
void WalkerBeside(PlayScene& play, SceneObject& car, Vec3 local) {
    // Rotating the offset first keeps it on the same side of the car however the car is parked: an
    // x of -1.6 stays 1.6 units along the car's own negative x axis. The height is then replaced
    // by 0 to keep the feet on the ground.
    Vec3 at = car.Position() + car.Rotation().Rotate(local);
    play.Walker().SetPose({at.x, 0, at.z}, play.Walker().Rotation());
    // The pose alone calls no handler; the engine has to run for a moment before the card can
    // react to the new place.
    play.engine.Advance(0.1f);
}

// Neither lookup is checked for null, so a scene without a CardTitle object holding a UiText would
// crash the test rather than fail it.
std::string CardTitle(PlayScene& play) {
    return play.ActiveScene().Find("CardTitle")->Get<UiText>()->Text;
}
}  // namespace

// The lowest price is the asking price divided by 1.3: 13000 / 1.3 = 10000, and 2000 / 1.3 =
// 1538.4615, shown as 1538.462. Comparing the printed text avoids demanding an exact float from a
// division that rarely comes out even.
TEST(CarEntity, ASellerGoesDownToTheBasePriceOverOnePointThree) {
    const struct {
        float price;
        const char* lowest;
    } cases[] = {{13000, "10000"}, {10000, "7692.308"}, {2000, "1538.462"}, {60000, "46153.85"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        EconomyWorld world;
        // The car list has to be replaced before Start(), so that the world is started with this
        // one car at the case's price.
        world.cars = {{"Car01", "Marlow", "Hatch", 2004, c.price}};
        world.Start();
        world.Car("Car01").detailsToBuy();
        EXPECT_EQ(world.Inventory().ActualPrice, c.price);
        EXPECT_EQ(AmountText(world.Inventory().LowestPrice), c.lowest);
    }
}

TEST(CarEntity, WalkingUpToACarForSaleShowsItsCardForBuying) {
    EconomyWorld world;
    world.Start();
    UI_Manager& hud = world.Hud();
    EXPECT_FALSE(On(hud.purchaseUI)) << "the card is closed when play begins";
    Show(hud.BarginBtn, false);

    CarEntity& car = world.Car("Car02");
    WalkUpTo(world, car);
    EXPECT_EQ(world.Game().HighlightedCar.Get(), &car.Owner());
    const auto& inventory = world.Inventory();
    EXPECT_EQ(inventory.ActualID, "Car02");
    EXPECT_EQ(inventory.ActualName, "Osterby");
    EXPECT_EQ(inventory.ActualModel, "Estate GT");
    EXPECT_EQ(inventory.ActualYear, 2017);
    EXPECT_EQ(TextIn(hud.CarName), "Car Name Osterby");
    EXPECT_EQ(TextIn(hud.CarModel), "Car Model Estate GT");
    EXPECT_EQ(TextIn(hud.CarYear), "Year 2017");
    EXPECT_EQ(TextIn(hud.CarPrice), "Price 13000");
    EXPECT_TRUE(On(hud.purchaseUI));
    EXPECT_TRUE(On(hud.BuyBarginPanel));
    EXPECT_FALSE(On(hud.SaleBarginPanel));
    EXPECT_FALSE(On(hud.SaleButton));
    EXPECT_TRUE(On(hud.TestDriveBtn));
    EXPECT_TRUE(On(hud.purchaseButton));
    EXPECT_FALSE(On(hud.GoToOfficeBtn));
    EXPECT_FALSE(On(hud.BarginBtn)) << "haggling is offered by the seller, not by the car";

    car.OnContactEnd(world.Walker());
    EXPECT_FALSE(On(hud.purchaseUI));
}

TEST(CarEntity, WalkingUpToAnOwnedCarOffersItAtItsListingPrice) {
    EconomyWorld world;
    world.Start();
    world.Car("Car02").detailsToBuy();  // LowestPrice 10000
    world.Own("Car03", 16000);

    WalkUpTo(world, world.Car("Car03"));
    UI_Manager& hud = world.Hud();
    EXPECT_EQ(world.Inventory().ActualID, "Car03");
    EXPECT_EQ(world.Inventory().ActualPrice, 16000.0f);
    EXPECT_EQ(world.Inventory().LowestPrice, 10000.0f);
    EXPECT_EQ(TextIn(hud.CarName), "Car Name Kestrel");
    EXPECT_EQ(TextIn(hud.CarPrice), "Price 16000");
    EXPECT_TRUE(On(hud.purchaseUI));
    EXPECT_TRUE(On(hud.SaleBarginPanel));
    EXPECT_FALSE(On(hud.BuyBarginPanel));
    EXPECT_FALSE(On(hud.purchaseButton));
    EXPECT_FALSE(On(hud.TestDriveBtn));
    EXPECT_TRUE(On(hud.GoToOfficeBtn));
    EXPECT_FALSE(On(hud.SaleButton));
    EXPECT_FALSE(On(hud.BarginBtn));
}

TEST(CarEntity, OnlyTheWalkerOpensTheCard) {
    EconomyWorld world;
    world.Start();
    SceneObject& buyer = world.engine.ActiveScene().Create("Buyer");
    buyer.Tag = "Buyer";
    world.Car("Car02").OnContactBegin(buyer);
    EXPECT_FALSE(On(world.Hud().purchaseUI));
    EXPECT_FALSE(world.Game().HighlightedCar);
    EXPECT_EQ(world.Inventory().ActualID, "");
}

// The two keys work in opposite directions. "Yes" under the Damaged key means the damage was
// repaired, so a missing key or another value leaves a damaged car damaged. "Yes" under the Dirty
// key means dirt is there, so a missing key shows none.
TEST(CarEntity, DamageAndDirtLooksFollowTheStoredKeys) {
    const struct {
        const char* name;
        bool damaged, dirty;
        const char* repairKey;  ///< nullptr: absent
        const char* dirtKey;
        bool damagedAfter, damageShown, dirtShown;
    } cases[] = {
        {"damaged, never repaired", true, false, nullptr, nullptr, true, true, false},
        {"damaged, repaired since", true, false, "Yes", nullptr, false, false, false},
        {"damaged, repair key says something else", true, false, "No", nullptr, true, true, false},
        {"can be dirty, dirtied", false, true, nullptr, "Yes", false, false, true},
        {"can be dirty, washed", false, true, nullptr, "No", false, false, false},
        {"can be dirty, never dirtied", false, true, nullptr, nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        world.cars = {{"Car05", "Brandt", "Pickup", 2007, 4800, c.damaged, c.dirty}};
        // A null entry writes nothing, which keeps "key absent" a different case from "key holds
        // No". Both keys are the car's id with a suffix, and they must be stored before Start()
        // because the looks are set up then.
        if (c.repairKey) world.Store().SetString("Car05Damaged", c.repairKey);
        if (c.dirtKey) world.Store().SetString("Car05Dirty", c.dirtKey);
        world.Start();
        CarEntity& car = world.Car("Car05");
        EXPECT_TRUE(car.parked);
        EXPECT_EQ(car.Damaged, c.damagedAfter);
        // The looks are found by child position: child 1 is the dirt and child 2 the damage, while
        // child 0 is the seller figure. Reordering the children of a car breaks these checks.
        EXPECT_EQ(car.Owner().Child(2)->ActiveSelf(), c.damageShown);
        EXPECT_EQ(car.Owner().Child(1)->ActiveSelf(), c.dirtShown);
    }
}

TEST(CarEntity, AnOwnedCleanCarGetsDirtyAfterThreeMinutes) {
    EconomyWorld world;
    // An integer of 2 under the car's id marks it as owned. Car01 is owned without dirt, Car02 is
    // owned with dirt already stored, and Car03 has no key, so just the first should get a timer.
    world.Store().SetInt("Car01", 2);
    world.Store().SetInt("Car02", 2);
    world.Store().SetString("Car02Dirty", "Yes");
    world.Start();
    EXPECT_TRUE(world.Car("Car01").HasPendingCall("DirtOnCar"));
    EXPECT_FALSE(world.Car("Car02").HasPendingCall("DirtOnCar")) << "already dirty";
    EXPECT_FALSE(world.Car("Car03").HasPendingCall("DirtOnCar")) << "not owned";

    // The two advances straddle the three minutes: 179.5 seconds is still before the 180 mark, and
    // one more second makes 180.5.
    world.engine.Advance(179.5f);
    SceneObject& car = world.Car("Car01").Owner();
    EXPECT_FALSE(car.Child(1)->ActiveSelf());
    EXPECT_FALSE(world.Store().HasKey("Car01Dirty"));
    world.engine.Advance(1.0f);
    EXPECT_TRUE(car.Child(1)->ActiveSelf());
    EXPECT_EQ(world.Store().GetString("Car01Dirty"), "Yes");
    EXPECT_FALSE(world.Car("Car01").HasPendingCall("DirtOnCar")) << "once only";
}

TEST(CarEntity, TheListingPriceBandGrowsWithEachAcceptedPrice) {
    EconomyWorld world;
    world.Start();
    world.Own("Car02", 10000);
    world.Game().ComputerListIndex = 0;
    CarInventory& inventory = world.Inventory();
    inventory.SetPriceBW();
    EXPECT_EQ(TextIn(world.Hud().ComputerScreenTextBWEdit),
              "Set Price Between <color=#0DFF00>10000</color> & <color=#0DFF00>15000</color> To Sell Faster");
    world.TakeErrors();

    const struct {
        float typed;
        bool accepted;
        float listingAfter;
    } steps[] = {{9999, false, 10000}, {15001, false, 10000},    {10000, true, 10000},
                 {15000, true, 15000}, {22500.5f, false, 15000}, {22500, true, 22500}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        const std::string savedBefore = world.Store().GetString("CarList");
        Show(world.Hud().ExceededAllowedPrice, false);
        const float band = inventory.carList[0].price * 1.5f;
        world.Store().SetFloat("Custom", step.typed);
        inventory.ChangePrice();
        EXPECT_EQ(inventory.CustomizedPrice, step.typed);
        EXPECT_EQ(inventory.carList[0].price, step.listingAfter);
        EXPECT_EQ(On(world.Hud().ExceededAllowedPrice), !step.accepted);
        if (step.accepted) {
            EXPECT_EQ(inventory.ActualPrice, step.typed);
            // The office computer's screen is refreshed after the change.
            EXPECT_EQ(world.TakeErrors(), (std::vector<std::string>{"Customized price is: " + AmountText(step.typed),
                                                                    "Actual Car Price price is: " + AmountText(band),
                                                                    "Computer list index is 0"}));
        } else {
            EXPECT_EQ(world.Store().GetString("CarList"), savedBefore) << "nothing is stored";
            EXPECT_EQ(
                world.TakeErrors(),
                (std::vector<std::string>{"Customized price in else: " + AmountText(step.typed),
                                          "Actual Car Price price in else: " + AmountText(band), "Can Not Update"}));
        }
    }
    world.Reload();
    EXPECT_EQ(world.Inventory().carList[0].price, 22500.0f);
    world.Game().ComputerListIndex = 0;
    world.Inventory().SetPriceBW();
    EXPECT_EQ(TextIn(world.Hud().ComputerScreenTextBWEdit),
              "Set Price Between <color=#0DFF00>22500</color> & <color=#0DFF00>33750</color> To Sell Faster");
}

TEST(CarEntity, APriceChangeWithoutASelectedOwnedCarChangesNothing) {
    EconomyWorld world;
    world.Start();
    world.Game().ComputerListIndex = 0;
    world.Store().SetFloat("Custom", 5000);
    world.Inventory().ChangePrice();
    world.Inventory().SetPriceBW();
    EXPECT_FALSE(world.Store().HasKey("CarList"));
    EXPECT_FALSE(On(world.Hud().ExceededAllowedPrice));
    EXPECT_EQ(world.TakeErrors(),
              (std::vector<std::string>{
                  "ChangePrice: no owned car at GameManager.ComputerListIndex 0 (0 owned): nothing changed",
                  "SetPriceBW: no owned car at GameManager.ComputerListIndex 0 (0 owned): nothing changed"}));
}

TEST(CarEntity, BargainConfirmationsPutTheTypedPriceOnTheTable) {
    const struct {
        const char* name;
        bool purchase;
        const char* custom;  ///< nullptr: never typed
        float actualAfter;
        const char* cardPrice;
        std::vector<std::string> errors;  ///< the dialog's line on a deal, the seller's refusal
    } cases[] = {
        {"buying, at the lowest price", true, "10000", 10000, "10000", {"Actual Price is :10000"}},
        {"buying, above the asking price", true, "14000.5", 14000.5f, "14000.5", {"Actual Price is :14000.5"}},
        {"buying, below the lowest price", true, "9999.5", 13000, "Price 13000", {"I don't wanna Sale to You"}},
        {"buying, nothing typed", true, nullptr, 13000, "Price 13000", {"I don't wanna Sale to You"}},
        {"selling, whatever is typed", false, "3", 3, "3", {}},
        {"selling, nothing typed", false, nullptr, 0, "0", {}},
        // A damaged store may hold any float: one that is no amount of cash never goes on the table.
        {"selling, a stored price that is no number",
         false,
         "inf",
         13000,
         "13000",
         {"CarInventory: a price of Infinity is no amount of cash: the price on the table stays 13000",
          "Actual Price is :Infinity",
          "CarInventory: a price of Infinity is no amount of cash: the price on the table stays 13000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        world.Start();
        WalkUpTo(world, world.Car("Car02"));  // asking 13000, lowest 10000
        world.TakeErrors();
        if (c.custom) world.Store().SetFloat("Custom", std::stof(c.custom));
        Show(world.Hud().BarginPanel, true);
        if (c.purchase)
            world.Inventory().ChangePriceForPurchaseBargin();
        else
            world.Inventory().ChangePriceForSaleBargin();
        EXPECT_EQ(world.Inventory().ActualPrice, c.actualAfter);
        EXPECT_EQ(TextIn(world.Hud().CarPrice), c.cardPrice);
        EXPECT_FALSE(On(world.Hud().BarginPanel));
        EXPECT_EQ(world.TakeErrors(), c.errors);
    }
}

// The car's reach and its seller are two volumes of one car: stepping out of the seller's while still at the car
// keeps the card, and only leaving the car altogether closes it.
TEST(CarEntity, TheCardStaysWhileTheWalkerIsWithinAnyVolumeOfTheCar) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    SceneObject& car = CarObject(play, "Car15");
    UI_Manager& hud = play.Hud();
    // Each step starts from where the previous one left the walker. The fourth is the telling one:
    // the walker has left the car's reach but still stands in the seller's volume, so the card
    // must stay.
    const struct {
        const char* where;
        Vec3 local;
        bool card;
    } steps[] = {
        {"at the seller, within the car's reach", {-1.6f, 0, 0.4f}, true},
        {"past the seller, still within the reach", {-1.4f, 0, -2.6f}, true},
        {"at the seller again", {-1.6f, 0, 0.4f}, true},
        {"beside the seller, outside the reach", {-2.6f, 0, 0.4f}, true},
        {"away from the car", {-8, 0, 0}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.where);
        WalkerBeside(play, car, step.local);
        EXPECT_EQ(On(hud.purchaseUI), step.card);
        // Holds in the last step too: leaving the car closes the card but does not clear the
        // highlighted car.
        EXPECT_EQ(play.Game().HighlightedCar.Get(), &car);
    }
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST(CarEntity, TheCardNamesThePlayersOwnCarAsTheirs) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car16"});
    WalkerBeside(play, CarObject(play, "Car15"), {-1.6f, 0, 0.4f});
    EXPECT_EQ(CardTitle(play), "Car for sale");
    // Walking away first ends the contact with Car15, so the next title comes from Car16 alone.
    WalkerBeside(play, CarObject(play, "Car15"), {-8, 0, 0});
    SceneObject& mine = CarObject(play, "Car16");
    // This is the spot past the seller but within the reach, so the card does not depend on a
    // seller standing at the player's own car.
    WalkerBeside(play, mine, {-1.4f, 0, -2.6f});
    EXPECT_TRUE(On(play.Hud().purchaseUI));
    EXPECT_EQ(CardTitle(play), "Your car");
    EXPECT_TRUE(On(play.Hud().GoToOfficeBtn));
}

}  // namespace carlot::testing
