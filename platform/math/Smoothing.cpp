#include "platform/math/Smoothing.h"

#include <algorithm>

namespace carlot {

Vec3 SmoothApproach(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    // The exact decay of a critically damped spring, e^-x, by its usual close polynomial fit.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vec3 change = current - target;
    const Vec3 goal = target;
    const float maxChange = maxSpeed * smoothTime;
    if (float length = change.Length(); length > maxChange) change = change * (maxChange / length);
    target = current - change;

    const Vec3 pull = (velocity + change * omega) * deltaTime;
    velocity = (velocity - pull * omega) * decay;
    Vec3 result = target + (change + pull) * decay;
    // Never past the goal: land on it and stop there.
    if (Vec3::Dot(goal - current, result - goal) > 0) {
        result = goal;
        velocity = Vec3{};
    }
    return result;
}

}  // namespace carlot
