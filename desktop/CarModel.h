#pragma once

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"
#include "platform/visuals/CarShape.h"

namespace carlot {

class CarLook;

// A car modelled from its shape: a body of its kind (hatchback, saloon, estate, pickup, sports, van) with its
// windows, pillars, lamps, bumpers, grille, plates and mirrors, and wheels with tyres and rims. The body's first
// part wears the car's paint (the object's first material), so a repaint shows at once; the rest have colours of
// their own. The car's dirt and damage are models of their own, laid on the same body.
//
// Every model stands in the car's own frame: its origin at the car's object, z forward, the ground `RideHeight`
// below, the wheels `WheelBase` apart, as the car's controller places them.
class CarModel {
public:
    struct Fit {
        CarShape Shape;
        float RideHeight = 0.6f;    ///< metres from the origin down to the ground under the wheels
        float WheelRadius = 0.34f;  ///< metres
        float WheelBase = 2.6f;     ///< metres
    };
    // The car a look describes; without one, a hatchback filling `size` (x wide, y high, z long) about the origin.
    static Fit FitOf(const CarLook* look, Vec3 size);
    // The size the body fills, for the wheels' placing: x wide, y high, z long.
    static Vec3 BodySize(const Fit& fit) { return {fit.Shape.Width, fit.Shape.Height, fit.Shape.Length}; }

    // The painted body and its details. With `wheels`, the four wheels stand where a parked car's rest; a car the
    // physics drives draws its wheels one by one (Wheel) at their own poses. A `damaged` body has lost a mirror and
    // a corner of its bumper, and one headlamp is broken. A car seen from afar is drawn without the small things
    // nobody makes out at that distance (door shut lines, handles, plates, spokes); one far off is its body, its
    // windows, its lamps and its wheels.
    enum class Detail { Near, Far, Distant };
    static Model Body(const Fit& fit, bool wheels, bool damaged, Detail detail = Detail::Near);
    // One wheel rolling about x: tyre, rim and spokes, on both faces, as it is drawn on either side of the car.
    static Model Wheel(Vec3 size, Detail detail = Detail::Near);
    // Grime: mud sprayed along the sills and round the wheel arches and splashed up the sides and ends, see-through
    // in the object's first material.
    static Model Dirt(const Fit& fit);
    // Dents in the paint (the object's first material), scrapes, bare metal where trim came off, cracks in a
    // headlamp, and a thin smoke from under the bonnet, drawn at `smokeFrame` of its loop.
    static Model Damage(const Fit& fit, int smokeFrame);
    static constexpr int kSmokeFrames = 16;
    static constexpr float kSmokeSeconds = 2.4f;  ///< one rise of a puff

    // The wheels' common proportions, also for the driven ones (CarWheelPlacement).
    static float WheelWidth(const Fit& fit);
};

}  // namespace carlot
