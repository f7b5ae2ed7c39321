#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// Keeps the walker walking round a small circle, so that every step sweeps its capsule across the ground.
class BenchStroller : public Component {
    CARLOT_COMPONENT(BenchStroller)
public:
    float TurnPerStep = 1.5f;  ///< degrees

    void OnPhysicsStep() override;
};

}  // namespace carlot
