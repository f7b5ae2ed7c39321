#include "desktop/SliderKeys.h"

#include <algorithm>
#include <cmath>

namespace carlot {

float SliderKeys::Stepped(float value, float minValue, float maxValue, int steps) {
    if (!(maxValue > minValue)) return minValue;  // also catches a NaN bound
    float range = maxValue - minValue;
    value = std::isfinite(value) ? std::clamp(value, minValue, maxValue) : minValue;
    float moved = value + static_cast<float>(steps) * kStepShare * range;
    // Whole steps land on the grid exactly, not a rounding error short of an end.
    float grid = (moved - minValue) / (kStepShare * range);
    if (std::abs(grid - std::round(grid)) < 1e-3f) moved = minValue + std::round(grid) * kStepShare * range;
    return std::clamp(moved, minValue, maxValue);
}

}  // namespace carlot
