/*
 * Puts the HUD controller, the conversation view and the beginner's guide line into the type
 * registry, one call each.
 */
#include "hud/HudTypes.h"

#include "hud/ChatView.h"
#include "hud/FirstStepGuide.h"
#include "hud/UI_Manager.h"
#include "platform/core/Reflection.h"

namespace carlot {

void RegisterHudTypes() {
    TypeRegistry::Register<UI_Manager>();
    TypeRegistry::Register<ChatView>();
    TypeRegistry::Register<FirstStepGuide>();
}

}  // namespace carlot
