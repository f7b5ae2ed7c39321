#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// Lets a button or an animation event of the scene switch this object off; no game code calls it.
class HideObject : public Component {
    CARLOT_COMPONENT(HideObject)
public:
    void Hide();
};

}  // namespace carlot
