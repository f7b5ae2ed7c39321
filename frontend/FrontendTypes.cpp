/*
 * Puts the audio manager, the components of the two intro scenes and the main menu into the type
 * registry, one call per class.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/AudioManager.h"
#include "frontend/MenuHandler.h"
#include "frontend/SplashHandler.h"
#include "frontend/SplashLogoScenee.h"
#include "platform/core/Reflection.h"

namespace carlot {

void RegisterFrontendTypes() {
    TypeRegistry::Register<AudioManager>();
    TypeRegistry::Register<SplashLogoScenee>();
    TypeRegistry::Register<SplashHandler>();
    TypeRegistry::Register<MenuHandler>();
}

}  // namespace carlot
