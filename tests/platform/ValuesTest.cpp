#include <gtest/gtest.h>

#include <set>

#include "platform/core/AmountText.h"
#include "platform/core/Random.h"

namespace carlot {

TEST(AmountText, MatchesTheGameDisplay) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {5000.f, "5000"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {100.5f, "100.5"},
        {10000.f / 1.3f, "7692.308"},
        {1e7f, "1E+07"},
        {0.000015f, "1.5E-05"},
        {0.f, "0"},
        {-3.25f, "-3.25"},
        {123456789.f, "1.234568E+08"},
        {9999999.f, "9999999"},
        {-0.f, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(AmountText(c.value), c.shown);
    }
}

TEST(RandomSource, FloatsCoverBothEnds) {
    EXPECT_EQ(Random::FloatAtStep(0.5f, 1.25f, 0), 0.5f);
    EXPECT_EQ(Random::FloatAtStep(0.5f, 1.25f, Random::kFloatSteps), 1.25f);
    Random random(7);
    for (int i = 0; i < 10000; ++i) {
        float v = random.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
    }
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomSource, IntsNeverDrawTheMaximum) {
    Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(random.Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(random.Range(5, 5), 5);
}

TEST(RandomSource, SameSeedSameDraws) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        ASSERT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
    }
}

}  // namespace carlot
