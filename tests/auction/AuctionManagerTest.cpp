/*
 * Plays whole auctions in a running play scene and checks prices, panels, money and cars after
 * each step. AuctionDay sets up the cash and the cars for sale; a test then presses the start
 * button, which draws the lots and takes the fee, moves the engine's clock until a lot is up, and
 * bids by button or through OfferNewPrice. Time moves only through engine.Advance, so a countdown
 * can be checked just before and just after it ends. Results are read from the scene's store and
 * inventory and from the static Instance pointers, which belong to the scene started last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "auction/AuctionManager.h"
#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "platform/minimap/MinimapRenderer.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

// The play scene at the auction house. Every car of the city but `forSale` is the player's as far as the ownership
// keys go, so the auction's candidates are exactly those.
struct AuctionDay {
    // Cash and location are set before Start so that the scene starts with them. The ownership
    // keys can only follow it, because the CarIDs are read from the started inventory; the auction
    // therefore has to look at the keys when the player presses start, not when the scene loads.
    AuctionDay(float cash, const std::vector<std::string>& forSale) {
        play.MarkVisited();
        play.Store().SetFloat("PlayerBalance", cash);
        GameManager::location = GameManager::CurrentLocation::Auction;
        play.Start();
        for (const auto& car : play.Inventory().AllCars) {
            const std::string& id = car->Get<CarEntity>()->CarID;
            // 2 is also what the store holds for a car once it has been won at auction.
            if (std::find(forSale.begin(), forSale.end(), id) == forSale.end()) play.Store().SetInt(id, 2);
        }
    }

    AuctionManager& House() { return *AuctionManager::Instance; }
    float Balance() { return PlayerWallet::Instance->Balance; }
    float OnTable() { return play.Inventory().ActualPrice; }
    std::string Text(const Ref<UiText>& text) { return TextIn(text); }
    bool Click(const char* name) { return play.ActiveScene().Find(name)->Get<UiButton>()->Click(); }

    // At the entrance the prompt shows; "Enter" starts the auction.
    void Enter() {
        // Opens the prompt directly, without the walk to the entrance. A failed ASSERT here leaves
        // only Enter, not the calling test, so the test runs on and fails at its later checks.
        House().AuctionStartPanel->SetActive(true);
        ASSERT_TRUE(Click("StartAuctionBtn"));
    }
    // The first lot comes through its door 3 s after the start; each later one 3 s after the last closed.
    void UntilLotOnBlock() { play.engine.Advance(3.0f + 2.0f / 60); }
    void Seconds(float s) { play.engine.Advance(s); }

    PlayScene play;
};

// Whole dollar amounts of this size are exact in a float, so balances can be compared with
// EXPECT_EQ.
constexpr float kFee = 499;

}  // namespace

TEST(Auction, TheEntranceOffersTheAuctionAndTheFeeIsPaidFromExactly499) {
    const struct {
        float cash;
        // Whether the auction takes place: 499 pays the fee and leaves exactly 0, while 498.5 is
        // refused and stays untouched.
        bool held;
    } wallets[] = {{499, true}, {498.5f, false}};
    for (const auto& wallet : wallets) {
        SCOPED_TRACE(wallet.cash);
        AuctionDay day(wallet.cash, {"Car11", "Car12", "Car13", "Car14"});
        AuctionManager& house = day.House();
        // The walker is put inside the entrance instead of being walked there; the short advance
        // that follows lets the scene notice it and open the prompt.
        day.play.Walker().SetPose(day.play.ActiveScene().Find("AuctionEntrance")->Position() - Vec3{0, 1.15f, 0},
                                  day.play.Walker().Rotation());
        day.Seconds(0.1f);
        ASSERT_TRUE(On(house.AuctionStartPanel)) << "walking into the entrance offers the auction";
        ASSERT_TRUE(day.Click("StartAuctionBtn"));
        // A paid start uses up the day's auction, while a refused one leaves it open for another
        // try.
        EXPECT_EQ(house.CanAuction, !wallet.held);
        EXPECT_EQ(On(house.NotEnoghCashPanel), !wallet.held);
        EXPECT_EQ(On(house.AuctionStartPanel), !wallet.held);
        EXPECT_EQ(On(house.AuctionCam), wallet.held);
        EXPECT_EQ(On(day.play.Game().FPS_Character), !wallet.held);
        EXPECT_EQ(On(day.play.Hud().FPS_Canvas), !wallet.held);
        EXPECT_EQ(On(house.AuctionAudoance), wallet.held);
        EXPECT_EQ(On(day.play.Game().MiniMap), !wallet.held) << "nothing to follow while the player sits";
        EXPECT_EQ(day.Balance(), wallet.held ? 0.0f : wallet.cash);
        // The stored balance must follow the wallet at once, or a reload would bring the fee back.
        EXPECT_EQ(day.play.Store().GetFloat("PlayerBalance"), wallet.held ? 0.0f : wallet.cash);
        EXPECT_EQ(day.Text(house.AuctionDoneOnceTxt), wallet.held ? "There are No more Auctions Today"
                                                                  : "Today's auction: up to four cars, against the "
                                                                    "house's bidders. Entry fee $499.");
        // Four different cars wait behind the four doors.
        ASSERT_EQ(house.LotCount(), 4);
        // Checked for the refused wallet too: the lots are filled even when the fee cannot be
        // paid. The set drops repeated pointers, so a size of four means no car was drawn twice.
        std::set<SceneObject*> lots;
        for (int k = 0; k < 4; ++k) {
            SceneObject& lot = *house.AuctionedCars[static_cast<std::size_t>(k)];
            lots.insert(&lot);
            EXPECT_LT(Near(lot.Position(), house.CarPos[static_cast<std::size_t>(k)]->Position()), 0.01f);
            EXPECT_FALSE(lot.Child(CarEntity::kSellerFigure)->ActiveSelf());
        }
        EXPECT_EQ(lots.size(), 4u);
    }
}

// Every 3 s a computer bid of 300 to 9999 more, while the price is below 1.3 times the base; then the last bidder
// takes the car.
TEST(Auction, ALotNobodyElseBidsOnGoesToAComputerBidderAtThirteenTenthsOfItsBase) {
    AuctionDay day(20000, {"Car11", "Car12"});  // the first candidate, base price 10000, comes first
    AuctionManager& house = day.House();
    day.Enter();
    // This advances 3 s and two sixtieths, so the lot has only just come up and nearly all of its
    // countdown is still to run.
    day.UntilLotOnBlock();
    ASSERT_TRUE(On(house.AuctionUI));
    EXPECT_EQ(day.Text(house.CarName), "Marlow");
    EXPECT_EQ(day.Text(house.CarModel), "Hatch 1.6 Sport");
    EXPECT_EQ(day.Text(house.CarYOM), "2015");
    EXPECT_EQ(day.Text(house.CarStatus), "All Good");
    EXPECT_EQ(day.Text(house.StartingBiddingPrice), "<color=white>Bidding Starts at:</color> $10000");
    EXPECT_EQ(day.OnTable(), 10000.0f);
    EXPECT_EQ(day.play.Game().HighlightedCar.Get(), house.AuctionedCars[0].Get());
    // The first lot's door has moved to y -5, while the next two still stand at one common height.
    EXPECT_EQ(house.AuctionDoors[0]->Position().y, -5.0f);
    EXPECT_EQ(house.AuctionDoors[1]->Position().y, house.AuctionDoors[2]->Position().y) << "one lot, one door";
    day.Seconds(0.2f);
    EXPECT_EQ(house.AuctionedCars[0]->LocalPosition().x, house.StageLocalX) << "on the stage, through its door";

    float last = day.OnTable();
    // The check above has already used 0.2 s, so the first turn of the loop waits 2.7 s and later
    // turns 2.9 s. The 0.2 s step inside the loop then carries the clock past the bid.
    float spent = 0.2f;  // of the first countdown
    int bids = 0;
    // 13000 is 1.3 times the base of 10000; from there on no computer bid may come.
    while (last < 13000) {
        SCOPED_TRACE(bids);
        day.Seconds(2.9f - spent);
        spent = 0;
        EXPECT_EQ(day.OnTable(), last) << "no bid before the countdown has run";
        day.Seconds(0.2f);
        float raise = day.OnTable() - last;
        EXPECT_GE(raise, 300.0f);
        EXPECT_LE(raise, 9999.0f);
        EXPECT_EQ(house.NPCOffered, day.OnTable());
        EXPECT_FALSE(house.BidByPlayer);
        EXPECT_NE(std::find(house.NpcNames.begin(), house.NpcNames.end(), house.NameToBid), house.NpcNames.end());
        EXPECT_EQ(day.Text(house.OfferedBid), house.NameToBid + " Offered $" + AmountText(day.OnTable()));
        last = day.OnTable();
        // Bids of at least 300 cover the 3000 up to the mark in ten steps at most, so 20 is never
        // reached unless the price stops rising, and then this ends the loop.
        ASSERT_LT(++bids, 20);
    }
    day.Seconds(3.1f);
    EXPECT_EQ(day.OnTable(), last) << "at 1.3 times the base nobody bids again";
    EXPECT_EQ(day.Text(house.PurchasedCarUI), house.NameToBid + " Bought the Car in Auction");
    EXPECT_TRUE(On(house.ResultPanel()->SelfRef()));
    // CurrentCar counts from zero and moves on when a lot closes, so 1 now points at Car12.
    EXPECT_EQ(house.CurrentCar, 1);
    EXPECT_TRUE(day.play.Inventory().carList.empty());
    // Losing a lot costs nothing beyond the entry fee.
    EXPECT_EQ(day.Balance(), 20000 - kFee);
}

TEST(Auction, AfterTheLastLotThePlayerStandsOutsideWithTheResult) {
    AuctionDay day(20000, {"Car11"});
    AuctionManager& house = day.House();
    day.Enter();
    // Long enough for the slowest course: about 3 s to the lot, ten bids of 300 at 3 s each and a
    // last countdown come to some 36 s.
    day.Seconds(60);
    EXPECT_EQ(house.CurrentCar, 1);
    EXPECT_EQ(day.Text(house.PurchasedCarUI), "Try your Luck Next Time You are here.");
    EXPECT_TRUE(On(house.ResultPanel()->SelfRef()));
    EXPECT_FALSE(On(house.AuctionCam));
    EXPECT_FALSE(On(house.AuctionUI));
    EXPECT_FALSE(On(house.CarWillBeDeliveredEmoji));
    EXPECT_TRUE(On(day.play.Game().FPS_Character));
    EXPECT_TRUE(On(day.play.Hud().FPS_Canvas));
    EXPECT_TRUE(On(day.play.Game().MiniMap));
    EXPECT_TRUE(On(day.play.Game().OfficeCheckPoint));
    EXPECT_EQ(day.play.engine.Clock().TimeScale, 1.0f);
    EXPECT_LT(Near(day.play.Walker().Position(), house.CarBoughtPlayerPos->Position()), 0.05f);
}

// The countdown of a lot: empty, then 3 and 2 a second apart, and at 3 s the next bid, which starts it again.
TEST(Auction, EveryBidStartsTheThreeSecondCountdownAgain) {
    AuctionDay day(20000, {"Car11"});
    AuctionManager& house = day.House();
    day.Enter();
    day.UntilLotOnBlock();
    const char* shown[] = {"3", "2"};
    for (const char* text : shown) {
        day.Seconds(1);
        EXPECT_EQ(day.Text(house.BidCountDown), text);
    }
    // The button raises the price by 500, from 10000 to 10500, with 2 s of the countdown gone; the
    // text is cleared at once because the countdown starts afresh.
    ASSERT_TRUE(day.Click("Bid500"));
    EXPECT_EQ(day.Text(house.BidCountDown), "");
    EXPECT_EQ(day.Text(house.OfferedBid), "You offered: $10500");
    // The empty text after the third second comes from the computer's answer, which has restarted
    // the countdown.
    for (const char* text : {"3", "2", ""}) {
        day.Seconds(1);
        EXPECT_EQ(day.Text(house.BidCountDown), text);
    }
    EXPECT_FALSE(house.BidByPlayer) << "10500 is below the mark: a computer bidder answers";
    // The answer adds 300 to 9999 to 10500, which gives 10800 to 20499.
    EXPECT_GE(day.OnTable(), 10800.0f);
    EXPECT_LE(day.OnTable(), 20499.0f);
}

TEST(Auction, ThePlayersBidThatReachesTheMarkWinsTheLotAtThatPrice) {
    AuctionDay day(20000, {"Car11"});
    AuctionManager& house = day.House();
    day.Enter();
    day.UntilLotOnBlock();
    // Set by hand because computer bids are random and would leave no fixed price to check.
    day.play.Inventory().SetActualPrice(12000);  // where a computer bid has taken it
    // The argument is a raise, not a total: 12000 + 1500 = 13500, which is past the mark of 13000.
    house.OfferNewPrice(1500);
    EXPECT_EQ(day.OnTable(), 13500.0f);
    EXPECT_EQ(day.Text(house.OfferedBid), "You offered: $13500");
    // Reaching the mark does not sell the car by itself. The countdown must still run out, so
    // nothing is owned at 2.9 s and the car is at 3.1 s.
    day.Seconds(2.9f);
    EXPECT_TRUE(day.play.Inventory().carList.empty());
    day.Seconds(0.2f);
    const auto& owned = day.play.Inventory().carList;
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].id, "Car11");
    EXPECT_EQ(owned[0].price, 13500.0f);
    EXPECT_EQ(day.play.Store().GetInt("Car11"), 2);
    // 20000 - 499 - 13500 leaves 6001, in the wallet and in the store alike.
    EXPECT_EQ(day.Balance(), 20000 - kFee - 13500);
    EXPECT_EQ(day.play.Store().GetFloat("PlayerBalance"), 20000 - kFee - 13500);
    EXPECT_TRUE(house.BoughtACarInAuction);
    EXPECT_TRUE(On(house.Emoji));

    // One lot: the auction is over, and the car is on its way to the office.
    day.Seconds(0.1f);
    EXPECT_EQ(day.Text(house.PurchasedCarUI), "Your Bought Car wil be Delivered to Your Store soon");
    EXPECT_TRUE(On(house.CarWillBeDeliveredEmoji));
    // The delivery is seen after a reload, when the first owned car stands at the first place for
    // bought cars.
    day.play.Reload();
    EXPECT_LT(Near(CarObject(day.play, "Car11").Position(), day.play.Game().BoughtCarPos[0]->Position()), 0.01f);
}

// A won lot the player cannot pay for is lost, and the auction stands still until the player goes on.
TEST(Auction, ALotWonWithoutTheCashForItHoldsTheAuctionUntilThePlayerGoesOn) {
    AuctionDay day(5000, {"Car11", "Car12"});  // Car11 (base 10000) first
    AuctionManager& house = day.House();
    day.Enter();
    day.UntilLotOnBlock();
    // The bid is taken although 10000 + 10000 is far above the 4501 left after the fee; the cash
    // is tested only when the lot closes.
    house.OfferNewPrice(10000);  // past the mark of either car
    day.Seconds(3.1f);
    EXPECT_TRUE(On(house.NotEnoghCashPanel));
    EXPECT_EQ(day.play.engine.Clock().TimeScale, 0.0f);
    EXPECT_TRUE(day.play.Inventory().carList.empty());
    EXPECT_EQ(day.Balance(), 5000 - kFee);
    // With the time scale at 0 these 10 s do not bring the next lot, though the lost one has
    // already been counted.
    day.Seconds(10);
    EXPECT_EQ(house.CurrentCar, 1);
    EXPECT_FALSE(On(house.AuctionUI)) << "the next lot waits";

    ASSERT_TRUE(day.Click("AuctionContinueBtn"));
    EXPECT_EQ(day.play.engine.Clock().TimeScale, 1.0f);
    EXPECT_FALSE(On(house.NotEnoghCashPanel));
    // The usual 3 s wait for the next lot begins only once the player has gone on.
    day.UntilLotOnBlock();
    EXPECT_TRUE(On(house.AuctionUI));
    EXPECT_EQ(day.play.Game().HighlightedCar.Get(), house.AuctionedCars[1].Get());
}

TEST(Auction, TheLotCardTellsARepairedCarFromADamagedOne) {
    // The cash has to cover both lots, since a win that cannot be paid for stops the clock and the
    // second lot would not come.
    AuctionDay day(200000, {"Car07", "Car14"});         // both start damaged
    day.play.Store().SetString("Car14Damaged", "Yes");  // and this one has been repaired since
    // The repair is written after the scene has started, so the reload lets the car take it up.
    // House is asked for afterwards, so the reference belongs to the reloaded scene.
    day.play.Reload();
    AuctionManager& house = day.House();
    day.Enter();
    for (int lot = 0; lot < 2; ++lot) {
        day.UntilLotOnBlock();
        SCOPED_TRACE(day.play.Inventory().ActualID);
        // The expected text depends on the car on show, so the test does not rely on the order of
        // the lots.
        EXPECT_EQ(day.Text(house.CarStatus), day.play.Inventory().ActualID == "Car14" ? "All Good" : "Damaged");
        // A raise of 30000 reaches 1.3 times the base for any base up to 100000.
        house.OfferNewPrice(30000);  // won at once, so the next lot comes
        day.Seconds(3.1f);
    }
}

TEST(Auction, ASecondStartOnlyClosesThePrompt) {
    AuctionDay day(20000, {"Car11"});
    AuctionManager& house = day.House();
    day.Enter();
    day.Seconds(60);
    ASSERT_EQ(house.CurrentCar, 1);
    const float balance = day.Balance();
    // Held from before the second press, to show that this same car leaves the stage.
    SceneObject& lot = *house.AuctionedCars[0];

    // The day's auction is used up, so this press takes no second fee and starts no lot.
    day.Enter();
    EXPECT_FALSE(On(house.AuctionStartPanel));
    EXPECT_EQ(day.Text(house.AuctionDoneOnceTxt), "There are No more Auctions Today");
    EXPECT_EQ(day.Balance(), balance);
    EXPECT_FALSE(On(house.AuctionCam));
    EXPECT_TRUE(On(day.play.Game().FPS_Character));
    EXPECT_LT(Near(lot.Position(), house.CarPos[0]->Position()), 0.01f) << "the staged lot is put back";
    day.Seconds(10);
    EXPECT_FALSE(On(house.AuctionUI));
    EXPECT_EQ(house.CurrentCar, 1);
}

// With fewer than four cars the player does not own, the auction holds as many lots; with none, no auction and no
// fee.
TEST(Auction, TheAuctionHasALotForEveryCarNotOwnedUpToFour) {
    {
        // Each day has its own scope, so one scene is gone before the next sets the static
        // pointers that House and Balance read.
        AuctionDay day(20000, {"Car11", "Car20"});
        AuctionManager& house = day.House();
        day.Enter();
        ASSERT_EQ(house.LotCount(), 2);
        EXPECT_NE(house.AuctionedCars[0].Get(), house.AuctionedCars[1].Get());
        // Doors 2 and 3 have no lot behind them; this height, taken before the first lot, must
        // still hold for both at the end.
        float doorUp = house.AuctionDoors[2]->Position().y;
        day.Seconds(120);
        EXPECT_EQ(house.CurrentCar, 2);
        EXPECT_FALSE(On(house.AuctionCam)) << "over after the second lot";
        EXPECT_EQ(house.AuctionDoors[2]->Position().y, doorUp);
        EXPECT_EQ(house.AuctionDoors[3]->Position().y, doorUp);
        EXPECT_EQ(day.Balance(), 20000 - kFee);

        day.Enter();  // a later press draws none of them again
        EXPECT_EQ(house.LotCount(), 2);
        EXPECT_NE(house.AuctionedCars[0].Get(), house.AuctionedCars[1].Get());
    }
    {
        // An empty list makes every car the player's, so there is nothing to draw.
        AuctionDay day(20000, {});
        AuctionManager& house = day.House();
        day.Enter();
        EXPECT_EQ(house.LotCount(), 0);
        EXPECT_TRUE(On(house.AuctionStartPanel));
        EXPECT_EQ(day.Text(house.AuctionDoneOnceTxt),
                  "There are no cars to auction today: every car in town is yours. No fee taken.");
        EXPECT_TRUE(house.CanAuction);
        EXPECT_FALSE(On(house.AuctionCam));
        EXPECT_TRUE(On(day.play.Game().FPS_Character));
        EXPECT_EQ(day.Balance(), 20000.0f);
        // A day without lots is an ordinary case and must not be reported as an error.
        EXPECT_EQ(day.play.TakeErrors(), std::vector<std::string>{});
    }
}

TEST(Auction, BidsOutsideALotAreRefused) {
    AuctionDay day(20000, {"Car11"});
    AuctionManager& house = day.House();
    // No lot is up yet, so this bid must neither set a price nor start the auction.
    house.OfferNewPrice(500);
    day.Seconds(5);
    EXPECT_EQ(day.OnTable(), 0.0f);
    EXPECT_FALSE(On(house.AuctionUI));
    EXPECT_EQ(house.CurrentCar, 0);
    day.Enter();
    day.UntilLotOnBlock();
    const float price = day.OnTable();
    // NaN compares false with everything, so a test for bids of zero or less would let it through
    // and spoil the price.
    for (float bid : {-500.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bid);
        house.OfferNewPrice(bid);
        EXPECT_EQ(day.OnTable(), price);
        EXPECT_FALSE(house.BidByPlayer);
    }
    // One error for each of the three bad amounts; the early bid of 500 is refused without one.
    EXPECT_EQ(day.play.TakeErrors().size(), 3u);
}

}  // namespace carlot::testing
