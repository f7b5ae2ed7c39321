#include <gtest/gtest.h>

#include <vector>

#include "economy/Books.h"
#include "economy/Loan.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

namespace {

void SellAt(EconomyWorld& world, std::string_view id, float offer) {
    world.Car(id).OnContactBegin(world.Walker());
    world.Hud().offeredPrice = offer;
    world.Inventory().SellCar();
}

std::vector<Books::Kind> KindsBooked(EconomyWorld& world) {
    std::vector<Books::Kind> kinds;
    for (const Books::Entry& entry : Books::Entries(world.Store())) kinds.push_back(entry.kind);
    return kinds;
}

}  // namespace

// The cheapest car asks 2000: its lowest price is 1538.46, and with a fare 1548.46, lent as 1600.
TEST(Loan, OfferedOnlyToAPlayerWithNoCarAndTooLittleCash) {
    const struct {
        const char* name;
        float balance;
        bool ownsACar;
        float owed;
        float offered;
    } cases[] = {
        {"no cash at all", 0, false, 0, 1600},
        {"just short of a car and a fare", 1548, false, 0, 1600},
        {"enough for a car and a fare", 1549, false, 0, 0},
        {"a car to sell", 0, true, 0, 0},
        {"another loan still open", 0, false, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        world.Store().SetFloat("PlayerBalance", c.balance);
        if (c.owed > 0) world.Store().SetFloat(Loan::kOwedKey, c.owed);
        world.Start();
        if (c.ownsACar) world.Own("Car02", 9000);
        EXPECT_EQ(Loan::Offered(world.Inventory(), world.Wallet(), world.Store()), c.offered);
    }
}

TEST(Loan, EachSalePaysTheOfferThenAQuarterOfItBackUntilCleared) {
    EconomyWorld world;
    world.Store().SetFloat("PlayerBalance", 0);
    world.Start();
    world.Game().TakeLoan();
    EXPECT_EQ(world.Wallet().Balance, 1600.0f);
    EXPECT_EQ(world.Store().GetFloat(Loan::kOwedKey), 1600.0f);

    world.Game().TakeLoan();  // never a second loan while one is open
    EXPECT_EQ(world.Wallet().Balance, 1600.0f);

    world.Own("Car01", 1500);
    SellAt(world, "Car01", 2400);
    EXPECT_EQ(world.Wallet().Balance, 1600.0f + 2400 - 600);
    EXPECT_EQ(world.Store().GetFloat(Loan::kOwedKey), 1000.0f);

    world.Own("Car02", 9000);
    SellAt(world, "Car02", 8000);  // a quarter is 2000: only the 1000 still owed comes off
    EXPECT_EQ(world.Wallet().Balance, 3400.0f + 8000 - 1000);
    EXPECT_FALSE(world.Store().HasKey(Loan::kOwedKey));

    using Kind = Books::Kind;
    EXPECT_EQ(KindsBooked(world),
              (std::vector<Kind>{Kind::Opening, Kind::Loan, Kind::Sale, Kind::Repayment, Kind::Sale, Kind::Repayment}));
    EXPECT_TRUE(Books::Agrees(Books::Sum(world.Store()), world.Wallet().Balance));

    world.Reload();  // the cleared loan stays cleared, the cash as the books have it
    EXPECT_EQ(world.Wallet().Balance, 10400.0f);
    EXPECT_EQ(KindsBooked(world).size(), 6u);
}

TEST(Loan, TheOfficeComputerOffersItAndHidesItOnceTaken) {
    PlayScene play;
    play.MarkVisited();
    play.Store().SetFloat("PlayerBalance", 20);
    play.Start();
    play.Game().TurnONComputer();
    UiButton* button = play.Hud().LoanBtn.Get();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Owner().ActiveInHierarchy());
    EXPECT_EQ(button->Owner().Get<UiText>()->Text, "Borrow $1600");
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(PlayerWallet::Instance->Balance, 1620.0f);
    EXPECT_FALSE(button->Owner().ActiveSelf());
}

}  // namespace carlot::testing
