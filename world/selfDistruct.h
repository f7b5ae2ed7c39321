#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// Carried by every buyer: a buyer nobody walks up to gives up after 20 s and leaves, freeing a place for the next
// one. Once the walker has touched it, it stays until it is sold to, dismissed from the chat or sent away when the
// player starts driving.
class selfDistruct : public Component {
    CARLOT_COMPONENT(selfDistruct)
public:
    float TimeToDestroy = 2.5f;  ///< seconds of game time between deciding to leave and being gone

    void DestroyObj();

    void OnFirstFrame() override;
    void OnContactBegin(SceneObject& other) override;
};

}  // namespace carlot
