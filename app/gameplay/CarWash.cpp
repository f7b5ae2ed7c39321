#include "app/gameplay/GamePlayBuilder.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"
#include "world/GameManager.h"

namespace carlot {

// The car wash: the entrance zone, the spot the car is washed on, its camera, the spray and the brushes that sweep
// along the car, and the cut-scene shown while it is washed. The walls and roof are buildings of city.json.
void GamePlayBuilder::BuildCarWash(const JsonValue& wash, SceneObject& services) {
    SceneObject& washRoot = Make("CarWash", &services);
    GroundMark(ZoneObject("CarWashEntrance", &washRoot, wash["zone"], "CarWash"), kCarMark);
    m_game->CarWashPos = Make("CarWashPos", &washRoot, PoseOf(wash["carPos"], kRideHeight)).SelfRef();
    m_game->CarWashCam = CameraObject("CarWashCam", &washRoot, PoseOf(wash["camera"]), false).SelfRef();
    SceneObject& spray = Named(Make("WashSpray", &washRoot, RequiredVec3(wash["spray"])));
    Mesh(spray, MeshRenderer::Kind::Box, {4, 0.3f, 6}, Paint({0.55f, 0.8f, 1, 0.6f}));
    spray.SetActive(false);
    m_game->WashSpray = spray.SelfRef();
    int b = 0;
    for (const auto& at : ListOf(wash["brushes"])) {
        SceneObject& brush = Make("WashBrush" + std::to_string(b++), &washRoot, RequiredVec3(at));
        Mesh(brush, MeshRenderer::Kind::Cylinder, {0.8f, 2.4f, 0.8f}, Paint({0.2f, 0.35f, 0.9f, 1}));
        auto& tween = brush.Add<Tween>();
        tween.MoveAxis = Tween::Axis::Z;
        tween.EndValue = wash["brushEndZ"].Float(brush.Position().z + 6);
        tween.Duration = wash["brushSeconds"].Float(2.5f);
        tween.Loops = -1;
        tween.Yoyo = true;
        tween.Ease = Tween::Easing::InOutQuad;
        m_game->WashBrush.push_back(brush.SelfRef());
    }
    const JsonValue cut = wash["cutScene"];
    SceneObject& cutScene = Named(Make("CarWashCutScene", &washRoot, Vec3Of(wash["carPos"]["pos"])));
    cutScene.Add<TimelinePlayer>().Duration = cut["duration"].Float(8);
    CameraObject("CarWashCutSceneCam", &cutScene, PoseOf(cut["camera"]), true);
    cutScene.SetActive(false);
    m_game->CarWashCutScene = cutScene.SelfRef();
}

}  // namespace carlot
