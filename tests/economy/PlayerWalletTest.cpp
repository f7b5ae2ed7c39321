#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/Reflection.h"
#include "tests/economy/EconomyFixture.h"

namespace carlot::testing {

TEST(PlayerWallet, FirstRunStoresTheStartingBalanceAndShowsItBare) {
    EconomyWorld world;
    world.Start();
    EXPECT_EQ(world.Wallet().Balance, 5000.0f);
    EXPECT_EQ(world.Store().KindOf("PlayerBalance"), PreferencesStore::Kind::Float);
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 5000.0f);
    EXPECT_EQ(TextIn(world.Hud().Balance), "5000");

    world.Wallet().AddMoney(12.5f);
    EXPECT_EQ(TextIn(world.Hud().Balance), "$5012.5");
    EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{"Value Added is: 12.5"});
}

TEST(PlayerWallet, ChangesAreClampedStoredAndShown) {
    const struct {
        const char* name;
        float start;
        bool add;
        float amount;
        float stored;
        const char* shown;
    } cases[] = {
        {"a shortfall ends at zero", 5000, false, 7000, 0, "$0"},
        {"fractions are kept", 100, true, 0.5f, 100.5f, "$100.5"},
        {"exact spending leaves zero", 2500, false, 2500, 0, "$0"},
        {"large amounts switch to exponent form", 9999000, true, 1000, 1e7f, "$1E+07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        world.Store().SetFloat("PlayerBalance", c.start);
        world.Start();
        ASSERT_EQ(world.Wallet().Balance, c.start);
        if (c.add)
            world.Wallet().AddMoney(c.amount);
        else
            world.Wallet().DeductMoney(c.amount);
        EXPECT_EQ(world.Wallet().Balance, c.stored);
        EXPECT_EQ(world.Store().GetFloat("PlayerBalance", -1), c.stored);
        EXPECT_EQ(TextIn(world.Hud().Balance), c.shown);
    }
}

TEST(PlayerWallet, ABalanceSetDirectlyIsSavedByTheCaller) {
    EconomyWorld world;
    world.Start();
    world.Wallet().Balance -= 10;  // a bus fare
    world.Wallet().SaveBalance();
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 4990.0f);
    EXPECT_EQ(TextIn(world.Hud().Balance), "$4990");
}

// A damaged entry must neither become the player's cash nor stay in the store.
TEST(PlayerWallet, AStoredBalanceThatIsNoAmountCountsAsAbsent) {
    const struct {
        const char* name;
        void (*store)(PreferencesStore&);
        const char* logged;
    } cases[] = {
        {"not a number", [](PreferencesStore& p) { p.SetFloat("PlayerBalance", std::nanf("")); },
         "PlayerBalance holds NaN, not an amount of cash: starting with 5000 instead"},
        {"infinite", [](PreferencesStore& p) { p.SetFloat("PlayerBalance", std::numeric_limits<float>::infinity()); },
         "PlayerBalance holds Infinity, not an amount of cash: starting with 5000 instead"},
        {"stored as text", [](PreferencesStore& p) { p.SetString("PlayerBalance", "lots"); },
         "PlayerBalance is not stored as an amount of cash: starting with 5000 instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        c.store(world.Store());
        world.Start();
        EXPECT_EQ(world.Wallet().Balance, 5000.0f);
        EXPECT_EQ(world.Store().KindOf("PlayerBalance"), PreferencesStore::Kind::Float);
        EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 5000.0f);
        EXPECT_EQ(TextIn(world.Hud().Balance), "5000");
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{c.logged});
    }
}

// Cash that is no amount would be stored, and the next start would reset the player to 5000: it never lands.
TEST(PlayerWallet, AChangeThatLeavesNoAmountIsRefused) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        float start;
        bool add;
        float amount;
        const char* logged;
    } cases[] = {
        {"adding infinity", 5000, true, kInf,
         "PlayerWallet: adding Infinity would leave no amount of cash: the "
         "balance stays 5000"},
        {"adding NaN", 5000, true, std::nanf(""),
         "PlayerWallet: adding NaN would leave no amount of cash: the "
         "balance stays 5000"},
        {"adding past the float range", kMax, true, kMax,
         "PlayerWallet: adding 3.402823E+38 would leave no amount of cash: the balance stays 3.402823E+38"},
        {"deducting minus infinity", 5000, false, -kInf,
         "PlayerWallet: deducting -Infinity would leave no amount of cash: the balance stays 5000"},
        {"deducting past the float range", kMax, false, -kMax,
         "PlayerWallet: deducting -3.402823E+38 would leave no amount of cash: the balance stays 3.402823E+38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyWorld world;
        world.Store().SetFloat("PlayerBalance", c.start);
        world.Start();
        world.Store().Flush();
        if (c.add)
            world.Wallet().AddMoney(c.amount);
        else
            world.Wallet().DeductMoney(c.amount);
        EXPECT_EQ(world.Wallet().Balance, c.start);
        EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), c.start);
        EXPECT_EQ(world.TakeErrors(), std::vector<std::string>{c.logged});
    }

    // A caller that sets the balance itself gets the last saved balance back.
    EconomyWorld world;
    world.Start();
    world.Wallet().DeductMoney(10);
    world.Wallet().Balance -= kInf;
    world.Wallet().SaveBalance();
    EXPECT_EQ(world.Wallet().Balance, 4990.0f);
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 4990.0f);
    EXPECT_EQ(TextIn(world.Hud().Balance), "$4990");
    EXPECT_EQ(
        world.TakeErrors(),
        std::vector<std::string>{"PlayerWallet: a balance of -Infinity is no amount of cash: it goes back to 4990"});
}

TEST(PlayerWallet, TestMoneyIsStoredAtEveryStartOfPlay) {
    EconomyWorld world;
    world.testCurrency = true;
    world.Start();
    EXPECT_EQ(world.Wallet().Balance, 1e7f);
    EXPECT_EQ(TextIn(world.Hud().Balance), "1E+07");
    world.Wallet().DeductMoney(1000);
    EXPECT_EQ(TextIn(world.Hud().Balance), "$9999000");

    world.Reload();
    EXPECT_EQ(world.Wallet().Balance, 1e7f);
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 1e7f);

    // Writing the test money alone leaves the wallet as it is until the next load.
    world.Wallet().DeductMoney(5);
    world.Wallet().TestCurrency();
    EXPECT_EQ(world.Wallet().Balance, 9999995.0f);
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 1e7f);
}

TEST(PlayerWallet, SavingInTheMainMenuLeavesTheHudAlone) {
    EconomyWorld world;
    world.Start("Home");
    ASSERT_EQ(TextIn(world.Hud().Balance), "5000");
    world.Wallet().AddMoney(100);
    EXPECT_EQ(world.Store().GetFloat("PlayerBalance"), 5100.0f);
    EXPECT_EQ(TextIn(world.Hud().Balance), "5000");
}

TEST(PlayerWallet, EveryChangeIsOnDiskWhenItReturns) {
    auto dir = std::filesystem::temp_directory_path() / ("carlot-wallet-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    EngineOptions options = QuietOptions();
    options.DataDir = dir;
    {
        EconomyWorld world(options);
        world.Start();
        world.Wallet().DeductMoney(1234.5f);
    }  // ends like a crash: nothing more is saved
    {
        EconomyWorld world(options);
        world.Start();
        EXPECT_EQ(world.Wallet().Balance, 3765.5f);
    }
    std::filesystem::remove_all(dir);
}

TEST(PlayerWallet, OperationsAreReachableByName) {
    EconomyWorld world;
    world.Start();
    // CallOperation returns an empty string on success and a message otherwise. Text that is no
    // number must fail before the balance changes.
    EXPECT_EQ(CallOperation(world.Wallet(), "AddMoney", "250"), "");
    EXPECT_EQ(world.Wallet().Balance, 5250.0f);
    EXPECT_NE(CallOperation(world.Wallet(), "DeductMoney", "plenty"), "");
    EXPECT_EQ(world.Wallet().Balance, 5250.0f);
    const FieldInfo* key = PlayerWallet::StaticType().Field("BALANCE_KEY");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->print(&world.Wallet()), "PlayerBalance");
    // Without a parse function the key can be printed by name but not set.
    EXPECT_FALSE(key->parse);
}

}  // namespace carlot::testing
