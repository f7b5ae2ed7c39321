#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/vehicles/CarController.h"

namespace carlot {

// Where a car's wheels are drawn. A car whose wheels the physics runs shows them as the raycast vehicle reports
// them, turned by the steering and rolled by the speed; the wheels sit out at the body's sides, where the fixed
// wheels of a parked car's body are, so they show beside the body rather than inside it.
class CarWheelPlacement {
public:
    struct Placed {
        Vec3 Position;
        Quat Rotation;  ///< the wheel's x axis is its axle
    };

    // The four wheels to draw for a car body of `bodySize` metres (world scale) at the car's pose, or none when the
    // body should draw its own fixed wheels: the car is parked (its body kinematic), has never driven, or its
    // wheels' last poses no longer fit where the car stands (it was moved since).
    static std::vector<Placed> Place(const CarController& car, Vec3 bodySize, Vec3 carPosition, Quat carRotation,
                                     bool parked);

    // A wheel's shape, for the mesh: width along x, diameter along y and z.
    static Vec3 WheelSize(float radius, Vec3 bodySize);
    // The body's own wheels and the driven ones share these proportions.
    static float WheelWidth(Vec3 bodySize) { return 0.12f * bodySize.x; }
    static float WheelSideX(Vec3 bodySize);  ///< the wheels' centres, either side of the middle
};

}  // namespace carlot
