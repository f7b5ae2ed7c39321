#pragma once

#include "platform/core/Scene.h"

namespace carlot {

// "Splash": the car lot at dawn behind the game's title (assets/splash.json), and the SplashHandler that opens the
// main menu, "Home", 6 s later.
void BuildSplashScene(Scene& scene);

}  // namespace carlot
