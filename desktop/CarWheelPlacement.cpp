/*
 * Moves the simulated wheels of a driven car sideways for drawing: each keeps its rotation, height
 * and place along the car, and only its offset across the car is replaced by one taken from the
 * body's width.
 */
#include "desktop/CarWheelPlacement.h"

#include <algorithm>
#include <cmath>

namespace carlot {

std::vector<CarWheelPlacement::Placed> CarWheelPlacement::Place(const CarController& car, Vec3 bodySize,
                                                                Vec3 carPosition, Quat carRotation, bool parked) {
    const auto& wheels = car.Wheels();
    if (parked || wheels.empty()) return {};
    Quat toCar = carRotation.Inverse();
    // Wheels left behind by a car moved while out of the simulation would float where it used to stand.
    float reach = std::max({bodySize.x, bodySize.y, bodySize.z, car.WheelBase, car.TrackWidth}) + car.WheelRadius;
    std::vector<Placed> placed;
    placed.reserve(wheels.size());
    float sideX = WheelSideX(bodySize);
    for (const auto& wheel : wheels) {
        Vec3 local = toCar.Rotate(wheel.Position - carPosition);
        // One unfit wheel drops the whole set, so a car never gets only some. NaN needs its own
        // test, since it would pass the distance comparison.
        if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z) || local.Length() > reach)
            return {};
        float side = local.x < 0 ? -1.0f : 1.0f;
        // With sideX 0.92, a wheel at local x -0.8 shifts by -0.12 along the car's own x axis.
        Vec3 out = carRotation.Rotate(Vec3{side * sideX - local.x, 0, 0});
        placed.push_back({wheel.Position + out, wheel.Rotation});
    }
    return placed;
}

float CarWheelPlacement::WheelSideX(Vec3 bodySize) {
    // A body 2 wide gives 1 - 0.12 + 0.04 = 0.92.
    return bodySize.x * 0.5f - WheelWidth(bodySize) * 0.5f + 0.02f * bodySize.x;  // a little proud of the sides
}

Vec3 CarWheelPlacement::WheelSize(float radius, Vec3 bodySize) {
    float diameter = 2 * std::max(radius, 0.01f);
    return {std::max(WheelWidth(bodySize), 0.01f), diameter, diameter};
}

}  // namespace carlot
