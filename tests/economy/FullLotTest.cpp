#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "auction/AuctionManager.h"
#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "platform/ui/UiButton.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

std::vector<std::string> CarIds(int first, int count) {
    std::vector<std::string> ids;
    for (int k = first; k < first + count; ++k) ids.push_back((k < 10 ? "Car0" : "Car") + std::to_string(k));
    return ids;
}

// The play scene with these cars owned and standing at the office, and plenty of cash.
struct OwnedLot {
    OwnedLot(int owned, GameManager::CurrentLocation where) {
        play.MarkVisited();
        play.Store().SetFloat("PlayerBalance", 1000000);
        GameManager::location = where;
        play.Start();
        play.TakeErrors();
        OwnCars(play, CarIds(1, owned));
        EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
    }
    float Balance() { return PlayerWallet::Instance->Balance; }
    AuctionManager& House() { return *AuctionManager::Instance; }
    void Enter() {
        House().AuctionStartPanel->SetActive(true);
        ASSERT_TRUE(play.ActiveScene().Find("StartAuctionBtn")->Get<UiButton>()->Click());
    }
    void UntilLotOnBlock() { play.engine.Advance(3.0f + 2.0f / 60); }

    PlayScene play;
};

std::string NoticeText(PlayScene& play) {
    SceneObject* text = play.ActiveScene().Find("LotFullText");
    UiText* shown = text ? text->Get<UiText>() : nullptr;
    return shown ? shown->Text : "";
}

}  // namespace

// With every parking slot taken nothing more can be bought, and the refusal says why before anything changes.
TEST(FullLot, NoPurchaseWithoutAFreeSlot) {
    const struct {
        const char* name;
        int owned;
        GameManager::CurrentLocation where;
        std::function<void(OwnedLot&)> tryToBuy;
    } cases[] = {
        {"from a seller", 12, GameManager::CurrentLocation::MarketPlace,
         [](OwnedLot& lot) {
             CarObject(lot.play, "Car20").Get<CarEntity>()->OnContactBegin(lot.play.Walker());
             lot.play.Inventory().TryToPurchaseCar();
         }},
        {"entering the auction", 12, GameManager::CurrentLocation::Auction,
         [](OwnedLot& lot) {
             lot.Enter();
             EXPECT_TRUE(lot.House().CanAuction) << "the auction is still to be held";
             EXPECT_FALSE(On(lot.House().AuctionCam));
         }},
        {"bidding after a lot won has filled the lot", 11, GameManager::CurrentLocation::Auction,
         [](OwnedLot& lot) {
             lot.Enter();
             lot.UntilLotOnBlock();
             lot.House().OfferNewPrice(100000);  // past any computer bidder's mark
             lot.play.engine.Advance(3.1f);
             ASSERT_EQ(lot.play.Inventory().carList.size(), 12u) << "the first lot is won";
             lot.UntilLotOnBlock();
             ASSERT_TRUE(On(lot.House().AuctionUI)) << "the next lot is on the block";
             const float onTable = lot.play.Inventory().ActualPrice;
             lot.House().BidByPlayer = false;
             lot.House().OfferNewPrice(500);
             EXPECT_EQ(lot.play.Inventory().ActualPrice, onTable);
             EXPECT_FALSE(lot.House().BidByPlayer);
             lot.play.engine.Advance(20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedLot lot(c.owned, c.where);
        const float balance = lot.Balance();
        c.tryToBuy(lot);
        EXPECT_TRUE(On(lot.play.Hud().LotFullPanel));
        EXPECT_EQ(NoticeText(lot.play), "Your lot is full: sell a car first");
        EXPECT_EQ(lot.play.Inventory().carList.size(), 12u);
        if (c.owned == 12) {
            EXPECT_EQ(lot.Balance(), balance) << "no price and no fee";
            EXPECT_EQ(lot.play.Store().GetFloat("PlayerBalance"), balance);
        }
        EXPECT_EQ(lot.play.TakeErrors(), std::vector<std::string>{});
    }
}

// A save from before the lot was kept to its slots loses no car: the extra ones stand beside the lot, count, and
// can be sold; buying waits until the cars fit.
TEST(FullLot, ASaveWithMoreCarsThanSlotsKeepsThemAll) {
    OwnedLot lot(14, GameManager::CurrentLocation::Office);
    // OwnedLot took the errors of the load: none said a car was left where it stands.
    CarInventory& inventory = lot.play.Inventory();
    GameManager& game = lot.play.Game();
    ASSERT_EQ(inventory.carList.size(), 14u);
    EXPECT_EQ(inventory.TotalCars, 14);
    ASSERT_GE(game.OverflowCarPos.size(), 2u);
    EXPECT_LT(Near(CarObject(lot.play, "Car12").Position(), game.BoughtCarPos[11]->Position()), 0.01f);
    EXPECT_LT(Near(CarObject(lot.play, "Car13").Position(), game.OverflowCarPos[0]->Position()), 0.01f);
    EXPECT_LT(Near(CarObject(lot.play, "Car14").Position(), game.OverflowCarPos[1]->Position()), 0.01f);
    EXPECT_FALSE(inventory.HasFreeSlot());

    auto sell = [&](const char* id) {
        Highlight(lot.play, CarObject(lot.play, id));
        inventory.ActualID = id;
        lot.play.Hud().offeredPrice = 1000;
        inventory.SellCar();
    };
    sell("Car14");
    sell("Car13");
    EXPECT_EQ(inventory.TotalCars, 12);
    EXPECT_EQ(lot.play.Store().GetInt("Car13"), 0);
    EXPECT_FALSE(inventory.HasFreeSlot()) << "twelve cars fill the twelve slots";
    sell("Car01");
    EXPECT_TRUE(inventory.HasFreeSlot());
}

}  // namespace carlot::testing
