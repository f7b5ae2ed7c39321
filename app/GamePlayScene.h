#pragma once

#include <filesystem>

#include "platform/core/Scene.h"

namespace carlot {

// Builds the play scene, "GamePlay": the whole city from assets/city.json (locations, arrival spots, bus stops, the
// office, market place, neighbourhood, auction house, junk yard and race course, the work bays, every car of
// assets/cars.json), the HUD from assets/hud.json, the managers, and every scene reference they hold. A missing or
// broken content file is logged and the scene is built without that part; nothing throws.
void BuildGamePlay(Scene& scene);

// The same from another content folder (city.json, hud.json, audio.json and cars.json inside it).
void BuildGamePlayFrom(Scene& scene, const std::filesystem::path& assetsDir);

}  // namespace carlot
