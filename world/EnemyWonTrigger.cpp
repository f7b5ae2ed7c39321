/*
 * Turns a contact with an object tagged Finish into the shared GameManager's Enemywon flag, unless
 * playerWon is already set.
 */
#include "world/EnemyWonTrigger.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "world/GameManager.h"

namespace carlot {

CARLOT_REFLECT(EnemyWonTrigger);

void EnemyWonTrigger::OnContactBegin(SceneObject& other) {
    GameManager* game = GameManager::Instance.Get();
    if (!game || game->playerWon) return;
    Logger().Error("Enemy Triggered");
    if (other.Tag != "Finish") return;
    // Further finish contacts leave it true; nothing here clears it.
    game->Enemywon = true;
    Logger().Info("Car name is: " + Owner().Name);
}

}  // namespace carlot
