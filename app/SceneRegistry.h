#pragma once

#include <string>

#include "platform/core/Engine.h"

namespace carlot {

// Every scene the game can load, registered by name in this one place.
void RegisterScenes(Engine& engine);

// The scene a run starts in when none is asked for: the logo scene, "Logo", on the way to the main menu.
std::string DefaultSceneName();

}  // namespace carlot
