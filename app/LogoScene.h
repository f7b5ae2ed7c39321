#pragma once

#include "platform/core/Scene.h"

namespace carlot {

// The logo scene, "Logo", the one the game starts in: the game's logo from assets/logo.json, and the
// SplashLogoScenee that moves on to "Splash" 9 s later (or straight to "Home" for a player who asked for that).
void BuildLogoScene(Scene& scene);

}  // namespace carlot
