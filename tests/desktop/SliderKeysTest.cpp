/*
 * Checks how key presses move a slider: a step is a twentieth of the range, and results stay
 * within it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/SliderKeys.h"

namespace carlot {
namespace {

// From 0 to 200 a step is 10, so three steps give 30. A value outside is brought in first: 5
// becomes 1, then 0.95. NaN counts as the minimum, and an empty, reversed or NaN range yields the
// minimum.
TEST(SliderKeys, StepsATwentiethOfTheRangeAndStopsAtTheEnds) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value, min, max;
        int steps;
        float expected;
    } cases[] = {
        {0.5f, 0, 1, 1, 0.55f}, {0.5f, 0, 1, -1, 0.45f}, {0, 0, 200, 3, 30},     {0.98f, 0, 1, 1, 1},
        {0.02f, 0, 1, -1, 0},   {-5, -10, 10, 1, -4},    {0.95f, 0, 1, 1, 1},    {5, 0, 1, -1, 0.95f},
        {0.5f, 1, 1, 1, 1},     {0.5f, 2, 1, 1, 2},      {kNaN, 0, 1, 1, 0.05f}, {0.5f, 0, kNaN, 1, 0},
    };
    for (const auto& c : cases) {
        float got = SliderKeys::Stepped(c.value, c.min, c.max, c.steps);
        EXPECT_NEAR(got, c.expected, 1e-5f) << c.value << " in " << c.min << ".." << c.max << " by " << c.steps;
    }
}

// Adding 0.035 twenty times can gather rounding error, so exact equality is asked for here.
TEST(SliderKeys, TwentyStepsCrossTheWholeRangeExactly) {
    float value = 0;
    for (int i = 0; i < 20; ++i) value = SliderKeys::Stepped(value, 0, 0.7f, 1);
    EXPECT_EQ(value, 0.7f);  // the slider's top, not a hair under it
    for (int i = 0; i < 20; ++i) value = SliderKeys::Stepped(value, 0, 0.7f, -1);
    EXPECT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace carlot
