#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// On the race opponent's car: the opponent reaching the finish line before the player's car wins the bet. Once the
// player's car is through, nothing the opponent touches counts.
class EnemyWonTrigger : public Component {
    CARLOT_COMPONENT(EnemyWonTrigger)
public:
    void OnContactBegin(SceneObject& other) override;
};

}  // namespace carlot
