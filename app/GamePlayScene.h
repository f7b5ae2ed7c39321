#pragma once

#include <filesystem>

#include "platform/core/Scene.h"

namespace carlot {

// Builds the play scene, "GamePlay": the whole city from assets/city.json (locations, arrival spots, bus stops, the
// office, market place, neighbourhood, auction house, junk yard and race course, the work bays, every car of
// assets/cars.json), the HUD from assets/hud.json, the managers, and every scene reference they hold. Each part is
// built in app/gameplay/, in the file named for it (Office.cpp, JunkYard.cpp, Hud.cpp...). A missing or broken
// content file is logged and the scene is built without that part, a fault inside one is logged and the scene is
// built with a default there; nothing throws.
void BuildGamePlay(Scene& scene);

// The same from another content folder (city.json, hud.json, audio.json and cars.json inside it).
void BuildGamePlayFrom(Scene& scene, const std::filesystem::path& assetsDir);

}  // namespace carlot
