#include "app/gameplay/GamePlayBuilder.h"
#include "platform/visuals/ModelLook.h"

namespace carlot {

// The paint platform in its booth: a car driven onto it can be repainted from the HUD's palette.
void GamePlayBuilder::BuildPaintPlatform(const JsonValue& paint, SceneObject& services) {
    SceneObject& platform = Make("PaintPlatform", &services, RequiredVec3(paint["pos"]));
    Vec3 platformSize = Vec3Of(paint["size"], {8, 0.2f, 8});
    Mesh(platform, MeshRenderer::Kind::Box, platformSize, Paint({0.75f, 0.2f, 0.6f, 1}));
    Zone(platform, "PaintPlatform", {platformSize.x, 2, platformSize.z}, {0, 1.1f, 0});
    MapMark(platform, MinimapItem::Kind::WorkBay, {0.9f, 0.35f, 0.8f, 1}, "Paint platform", "P");
    // The booth round it, open at both ends for the car: only seen, so a car drives in from any side.
    Vec3 booth = Vec3Of(paint["booth"], {platformSize.x + 0.6f, 3.6f, platformSize.z + 0.4f});
    SceneObject& walls = Make("PaintBooth", &platform);
    walls.SetLocalPosition({0, booth.y * 0.5f - platform.Position().y, 0});
    walls.SetLocalRotation(Quat::Euler(0, paint["boothYaw"].Float(0), 0));
    Mesh(walls, MeshRenderer::Kind::Box, booth, Paint({0.75f, 0.77f, 0.8f, 1}));
    walls.Add<ModelLook>().Model = "paintbooth";
}

}  // namespace carlot
