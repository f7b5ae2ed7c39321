#include "hud/HudTypes.h"

#include "hud/UI_Manager.h"
#include "platform/core/Reflection.h"

namespace carlot {

void RegisterHudTypes() {
    TypeRegistry::Register<UI_Manager>();
}

}  // namespace carlot
