#pragma once

#include "platform/core/Scene.h"

namespace carlot {

// "Home", the main menu: the MenuHandler with its screen from assets/home.json (Play, the showroom, the settings,
// the exit confirmation, the three web pages of assets/links.json, the cash), the wallet, the audio manager, and a
// car of the catalogue turning slowly behind the menu.
void BuildHomeScene(Scene& scene);

}  // namespace carlot
