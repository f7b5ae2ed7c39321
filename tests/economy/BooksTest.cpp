#include <gtest/gtest.h>

#include "economy/Books.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"

namespace carlot::testing {

// Entries come back in the order written, each kind by its name, and amounts to the last bit, so their sum is the
// balance the wallet holds.
TEST(Books, EntriesComeBackAsWrittenAndSumToTheBalance) {
    Engine engine(QuietOptions());
    PreferencesStore& store = engine.Prefs();
    EXPECT_FALSE(Books::Started(store));
    const Books::Entry written[] = {
        {Books::Kind::Opening, 5000, 0, ""},
        {Books::Kind::Purchase, -1538.4615478515625, 12.5, "Car01"},
        {Books::Kind::Sale, 1923.0769042968750, 80.25, "Car01"},
        {Books::Kind::BusFare, -static_cast<double>(0.1f), 81, ""},
        {Books::Kind::Repayment, -480.76922607421875, 80.25, "Car01"},
    };
    float balance = 0;
    for (const auto& entry : written) {
        Books::Add(store, entry);
        balance += static_cast<float>(entry.amount);
    }
    store.Flush();

    const auto entries = Books::Entries(store);
    ASSERT_EQ(entries.size(), std::size(written));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(entries[k].kind, written[k].kind);
        EXPECT_EQ(entries[k].amount, written[k].amount);
        EXPECT_EQ(entries[k].time, written[k].time);
        EXPECT_EQ(entries[k].car, written[k].car);
    }
    EXPECT_EQ(static_cast<float>(Books::Sum(store)), balance);
    EXPECT_TRUE(Books::Started(store));

    // A damaged entry costs that entry alone.
    store.SetString("Books.1", "no such kind|1|2|Car01");
    EXPECT_EQ(Books::Entries(store).size(), std::size(written) - 1);
}

TEST(Books, EveryKindHasANameOfItsOwn) {
    for (int k = 0; k <= static_cast<int>(Books::Kind::Repayment); ++k) {
        auto kind = static_cast<Books::Kind>(k);
        SCOPED_TRACE(std::string(Books::KindName(kind)));
        EXPECT_EQ(Books::KindNamed(Books::KindName(kind)), kind);
    }
}

}  // namespace carlot::testing
