#include <gtest/gtest.h>

#include <set>

#include "platform/audio/AudioClip.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/ValueText.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {

TEST(AmountText, MatchesTheGameDisplay) {
    // At most seven significant digits are shown, so 10000 / 1.3 = 7692.3077 becomes 7692.308. The
    // largest plain number here is 9999999; one more makes eight digits and turns to the exponent
    // form. Negative zero loses its sign.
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

// A plain record on the console: printed as its JSON, set back from it, and never half set from a faulty text.
TEST(RecordText, PrintsAndParsesThroughItsJson) {
    using Text = ValueText<AudioClip>;
    static_assert(Text::Parsable);
    EXPECT_EQ(Text::Print(AudioClip{"menu-theme", 60}), R"({"Length":60.0,"Name":"menu-theme"})");
    EXPECT_EQ(Text::Print(AudioClip{"click", 0.1f}), R"({"Length":0.1,"Name":"click"})");

    Engine engine(testing::QuietOptions());
    const struct {
        const char* text;
        const char* error;  ///< "" when it sets the clip
        AudioClip clip;
    } cases[] = {
        {R"({"Name":"race-theme","Length":1.5})", "", {"race-theme", 1.5f}},
        {R"({"Name":"race-theme"})", "", {"race-theme", 0}},  // a member left out keeps its default
        {R"({})", "", {}},
        {R"({"Name":7,"Length":"long"})",
         "not a valid record: Name: expected text, got a number; Length: expected a number, got text",
         {"old", 2}},
        {R"({"Length":1e39})",
         "not a valid record: Length: expected a number within float range, got 1e+39",
         {"old", 2}},
        {R"("race-theme")", "not a valid record: expected an object, got text", {"old", 2}},
        {R"({"Name":)", "not a valid record: not valid JSON (line 1, column 8)", {"old", 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AudioClip clip{"old", 2};
        EXPECT_EQ(Text::Parse(c.text, clip, engine.ActiveScene()), c.error);
        EXPECT_EQ(clip, c.clip);
    }
}

TEST(RandomSource, FloatsCoverBothEnds) {
    // The steps run from 0 to kFloatSteps inclusive, so both ends can be drawn exactly.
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
    // An empty range gives back its minimum instead of failing.
    EXPECT_EQ(random.Range(5, 5), 5);
}

TEST(RandomSource, SameSeedSameDraws) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        // Whole numbers and floats are drawn in turn, so the two sources must stay in step across
        // both kinds of draw.
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        ASSERT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
    }
}

}  // namespace carlot
