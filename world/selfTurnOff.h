#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// For notices and effects that vanish by themselves: each time its object is switched on, it switches it off again
// TimeDelay seconds later.
class selfTurnOff : public Component {
    CARLOT_COMPONENT(selfTurnOff)
public:
    float TimeDelay = 3;  ///< seconds of game time the object stays on

    void TurnOFf();

    void OnEnabled() override;
};

}  // namespace carlot
