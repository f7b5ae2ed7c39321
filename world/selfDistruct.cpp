#include "world/selfDistruct.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "world/GameManager.h"

namespace carlot {

CARLOT_REFLECT(selfDistruct, FIELD(TimeToDestroy), OP(DestroyObj));

namespace {
constexpr float kPatience = 20.0f;  ///< seconds of game time an untouched buyer waits
}  // namespace

void selfDistruct::OnFirstFrame() {
    CallLater("DestroyObj", kPatience);
}

// A buyer the walker has touched waits for the player.
void selfDistruct::OnContactBegin(SceneObject& other) {
    if (other.Tag == "Player") CancelCalls();
}

// The spawn counter drops as soon as the buyer decides to leave, so the spawner may send the next one while this
// one is still on its way out.
void selfDistruct::DestroyObj() {
    if (GameManager* game = GameManager::Instance.Get())
        game->BuyerLeaves(Owner().SelfRef(), GameManager::BuyerExit::GaveUp);
    GetScene().Destroy(Owner(), TimeToDestroy);
}

}  // namespace carlot
