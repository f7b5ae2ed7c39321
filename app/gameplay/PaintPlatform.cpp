#include "app/gameplay/GamePlayBuilder.h"

namespace carlot {

// The paint platform: a car driven onto it can be repainted from the HUD's palette.
void GamePlayBuilder::BuildPaintPlatform(const JsonValue& paint, SceneObject& services) {
    SceneObject& platform = Make("PaintPlatform", &services, RequiredVec3(paint["pos"]));
    Vec3 platformSize = Vec3Of(paint["size"], {8, 0.2f, 8});
    Mesh(platform, MeshRenderer::Kind::Box, platformSize, Paint({0.75f, 0.2f, 0.6f, 1}));
    Zone(platform, "PaintPlatform", {platformSize.x, 2, platformSize.z}, {0, 1.1f, 0});
}

}  // namespace carlot
