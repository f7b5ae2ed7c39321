#include "app/gameplay/GamePlayBuilder.h"
#include "platform/visuals/ModelLook.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"
#include "world/GameManager.h"

namespace carlot {

// The car wash: the entrance zone, the spot the car is washed on, its camera, the spray and the brushes that sweep
// along the car, and the cut-scene shown while it is washed. The walls and roof are buildings of city.json.
void GamePlayBuilder::BuildCarWash(const JsonValue& wash, SceneObject& services) {
    SceneObject& washRoot = Make("CarWash", &services);
    SceneObject& entrance = GroundMark(ZoneObject("CarWashEntrance", &washRoot, wash["zone"], "CarWash"), kCarMark);
    MapMark(entrance, MinimapItem::Kind::WorkBay, {0.2f, 0.8f, 0.95f, 1}, "Car wash", "W");
    m_game->CarWashPos = Make("CarWashPos", &washRoot, PoseOf(wash["carPos"], kRideHeight)).SelfRef();
    m_game->CarWashCam = CameraObject("CarWashCam", &washRoot, PoseOf(wash["camera"]), false).SelfRef();
    SceneObject& spray = Named(Make("WashSpray", &washRoot, RequiredVec3(wash["spray"])));
    Mesh(spray, MeshRenderer::Kind::Box, {4, 0.3f, 6}, Paint({0.55f, 0.8f, 1, 0.5f}));
    spray.Add<ModelLook>().Model = "spray";
    spray.SetActive(false);
    m_game->WashSpray = spray.SelfRef();
    const std::vector<JsonValue> brushes = ListOf(wash["brushes"]);
    int b = 0;
    for (const auto& at : brushes) {
        SceneObject& brush = Make("WashBrush" + std::to_string(b++), &washRoot, RequiredVec3(at));
        Mesh(brush, MeshRenderer::Kind::Cylinder, {0.8f, 2.4f, 0.8f}, Paint({0.2f, 0.35f, 0.9f, 1}));
        brush.Add<ModelLook>().Model = "washbrush";
        // The frame the brushes hang from rides along with the first one, out to the last.
        if (b == 1 && brushes.size() > 1) {
            SceneObject& gantry = Make("Gantry", &brush);
            Mesh(gantry, MeshRenderer::Kind::Box, {0.8f, 2.4f, 0.8f}, Paint({0.85f, 0.86f, 0.88f, 1}));
            auto& frame = gantry.Add<ModelLook>();
            frame.Model = "washgantry";
            frame.Parameters = {RequiredVec3(brushes.back()).x - brush.Position().x};
        }
        auto& tween = brush.Add<Tween>();
        tween.MoveAxis = Tween::Axis::Z;
        tween.EndValue = wash["brushEndZ"].Float(brush.Position().z + 6);
        tween.Duration = wash["brushSeconds"].Float(2.5f);
        tween.Loops = -1;
        tween.Yoyo = true;
        tween.Ease = Tween::Easing::InOutQuad;
        m_game->WashBrush.push_back(brush.SelfRef());
    }
    // The rails the frame runs on, along the bay's floor between where the brushes start and end.
    if (!brushes.empty()) {
        Vec3 first = RequiredVec3(brushes.front()), last = RequiredVec3(brushes.back());
        float endZ = wash["brushEndZ"].Float(first.z + 6);
        float span = std::abs(last.x - first.x) + 1.8f;
        SceneObject& rails = Make("WashRails", &washRoot, {(first.x + last.x) * 0.5f, 0.04f, (first.z + endZ) * 0.5f});
        Mesh(rails, MeshRenderer::Kind::Box, {span, 0.08f, std::abs(endZ - first.z) + 2},
             Paint({0.4f, 0.42f, 0.45f, 1}));
        rails.Add<ModelLook>().Model = "washrails";
    }
    const JsonValue cut = wash["cutScene"];
    SceneObject& cutScene = Named(Make("CarWashCutScene", &washRoot, Vec3Of(wash["carPos"]["pos"])));
    cutScene.Add<TimelinePlayer>().Duration = cut["duration"].Float(8);
    CameraObject("CarWashCutSceneCam", &cutScene, PoseOf(cut["camera"]), true);
    cutScene.SetActive(false);
    m_game->CarWashCutScene = cutScene.SelfRef();
}

}  // namespace carlot
