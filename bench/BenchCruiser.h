#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// Holds a car near a speed with the wheel turned, as a driver going round and round would, so that it keeps moving
// on its own patch of open ground for the whole measurement.
class BenchCruiser : public Component {
    CARLOT_COMPONENT(BenchCruiser)
public:
    float Speed = 20;  ///< km/h
    float Steer = 1;

    void OnPhysicsStep() override;
};

}  // namespace carlot
