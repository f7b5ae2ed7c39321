#pragma once

#include <limits>

#include "platform/math/Math.h"

namespace carlot {

// Critically damped smoothing toward a target: each call moves `current` one frame of `deltaTime` seconds toward
// `target` as a spring that neither overshoots nor oscillates, reaching it in about `smoothTime` seconds, never
// faster than `maxSpeed` units per second. `velocity` carries the motion from one call to the next: keep one per
// moving thing. A frame of no time (a paused game) leaves everything as it is.
constexpr float kNoSpeedCap = std::numeric_limits<float>::infinity();

Vec3 SmoothApproach(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

}  // namespace carlot
