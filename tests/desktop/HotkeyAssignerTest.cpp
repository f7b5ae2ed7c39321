#include <gtest/gtest.h>

#include <set>

#include "desktop/HotkeyAssigner.h"

namespace carlot {
namespace {

// Stand-ins for buttons: only their addresses matter.
int kBuy, kSell, kPause, kDrive, kAgain;

TEST(HotkeyAssigner, PrefersWordInitialsThenDigitsAndNeverMovementKeys) {
    HotkeyAssigner keys;
    auto got =
        keys.Assign({{&kBuy, "Buy Car"}, {&kSell, "Sell"}, {&kPause, "Pause"}, {&kDrive, "drive"}, {&kAgain, "Back"}});
    EXPECT_EQ(got[&kBuy], 'B');
    EXPECT_EQ(got[&kSell], '1');  // S walks backwards; no other word starts
    EXPECT_EQ(got[&kPause], 'P');
    EXPECT_EQ(got[&kDrive], '2');  // D strafes
    EXPECT_EQ(got[&kAgain], '3');  // B is taken
    EXPECT_EQ(keys.ButtonFor('b'), &kBuy);
    EXPECT_EQ(keys.ButtonFor('9'), nullptr);
}

TEST(HotkeyAssigner, ButtonsKeepTheirKeysWhileOnScreenAndFreeThemWhenGone) {
    HotkeyAssigner keys;
    keys.Assign({{&kBuy, "Back"}, {&kSell, "Buy"}});
    EXPECT_EQ(keys.KeyOf(&kSell), '1');
    // "Buy" now comes first in drawing order but keeps 1; "Back" keeps B.
    auto got = keys.Assign({{&kSell, "Buy"}, {&kBuy, "Back"}, {&kPause, "Bonus"}});
    EXPECT_EQ(got[&kSell], '1');
    EXPECT_EQ(got[&kBuy], 'B');
    EXPECT_EQ(got[&kPause], '2');
    keys.Assign({{&kPause, "Bonus"}});
    EXPECT_EQ(keys.KeyOf(&kBuy), '\0');
    EXPECT_EQ(keys.Assign({{&kPause, "Bonus"}, {&kDrive, "Bid"}})[&kDrive], 'B');
}

// A declared key stays put whatever else comes on screen: buttons that only have labels go around it.
TEST(HotkeyAssigner, DeclaredKeysStayPutAcrossScreens) {
    HotkeyAssigner keys;
    keys.Assign({{&kBuy, "Pay"}, {&kSell, "Sell", 'y'}});
    EXPECT_EQ(keys.KeyOf(&kBuy), 'P');
    EXPECT_EQ(keys.KeyOf(&kSell), 'Y');
    // A new screen: a declared P arrives, and the label-keyed button gives it up rather than the other way round.
    auto got = keys.Assign({{&kBuy, "Pay"}, {&kSell, "Sell", 'Y'}, {&kPause, "II", 'P'}, {&kDrive, "Yes"}});
    EXPECT_EQ(got[&kPause], 'P');
    EXPECT_EQ(got[&kSell], 'Y');
    EXPECT_EQ(got[&kBuy], '1');
    EXPECT_EQ(got[&kDrive], '2') << "Y is declared by a button on screen";
    // Of two on screen declaring one key, the one drawn on top has it.
    got = keys.Assign({{&kPause, "II", 'P'}, {&kAgain, "Resume", 'P'}});
    EXPECT_EQ(got[&kAgain], 'P');
    EXPECT_NE(got[&kPause], 'P');
    EXPECT_EQ(keys.ButtonFor('p'), &kAgain);
}

// The route to the office on the car's card and in the dialog after a purchase: one key for one action.
TEST(HotkeyAssigner, ButtonsThatDoTheSameThingShareTheirDeclaredKey) {
    const struct {
        const char* name;
        std::string lowerDoes, upperDoes;
        bool shared;
    } cases[] = {
        {"same action", "route(Home)", "route(Home)", true},
        {"another action", "route(Home)", "drive()", false},
        {"no bindings", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HotkeyAssigner keys;
        auto got = keys.Assign({{&kBuy, "Route to the office", 'M', c.lowerDoes},
                                {&kSell, "Show the route", 'M', c.upperDoes},
                                {&kPause, "Map"}});
        EXPECT_EQ(got[&kSell], 'M');
        EXPECT_EQ(got[&kBuy] == 'M', c.shared);
        EXPECT_NE(got[&kPause], 'M');
        EXPECT_EQ(keys.ButtonFor('m'), &kSell) << "the press goes to the one on top";
    }
}

TEST(HotkeyAssigner, RunsOutOfKeysWithoutCrashing) {
    std::vector<int> ids(40);
    std::vector<HotkeyAssigner::Candidate> buttons;
    for (auto& id : ids) buttons.push_back({&id, "Wash"});
    HotkeyAssigner keys;
    auto got = keys.Assign(buttons);
    std::set<char> seen;
    int without = 0;
    for (auto& [id, key] : got) {
        if (key == '\0') {
            ++without;
            continue;
        }
        EXPECT_FALSE(HotkeyAssigner::IsReserved(key));
        EXPECT_TRUE(seen.insert(key).second) << "key " << key << " handed out twice";
    }
    EXPECT_EQ(without, 40 - 32);  // 10 digits and 22 letters
}

}  // namespace
}  // namespace carlot
