/*
 * Maps integer draws from one engine onto ranges, so the order of calls decides the results.
 */
#include "platform/core/Random.h"

namespace carlot {

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    return FloatAtStep(min, max, std::uniform_int_distribution<std::uint64_t>(0, kFloatSteps)(m_engine));
}

float Random::FloatAtStep(float min, float max, std::uint64_t step) {
    if (step >= kFloatSteps) return max;
    double t = static_cast<double>(step) / static_cast<double>(kFloatSteps);
    float v = static_cast<float>(min + (static_cast<double>(max) - min) * t);
    return v > max ? max : v;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends: Range(0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(m_engine);
}

}  // namespace carlot
