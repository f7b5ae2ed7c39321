#pragma once

#include <string>

#include "platform/core/Reflection.h"
#include "platform/visuals/CarShape.h"

namespace carlot {

// A car's body as the renderer models it, on the car's object beside its MeshRenderer (CarBody, whose first
// material is the paint): its kind and proportions (CarShape), and where its wheels stand. The looks of the car's
// dirt and damage, ModelLooks on its children, fit themselves to the body described here. A car body without one
// is modelled as a hatchback filling the MeshRenderer's size.
class CarLook : public Component {
    CARLOT_COMPONENT(CarLook)
public:
    std::string Kind = "hatchback";
    float Length = 4.1f;          ///< metres
    float Width = 1.78f;          ///< metres
    float Height = 1.46f;         ///< metres, from the ground
    float CabinPosition = -0.6f;  ///< metres ahead of the car's middle: the middle of the roof
    float CabinRake = 58;         ///< degrees the windscreen leans back from upright
    float BonnetLength = 0.95f;   ///< metres
    float BootLength = 0.3f;      ///< metres
    float RideHeight = 0.6f;      ///< metres from the object's origin down to the ground under the wheels when parked
    float WheelRadius = 0.34f;    ///< metres, as the car's controller drives it
    float WheelBase = 2.6f;       ///< metres between the axles, as the car's controller drives it

    CarShape Shape() const;
    void SetShape(const CarShape& shape);
};

}  // namespace carlot
