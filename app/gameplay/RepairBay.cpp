#include "app/gameplay/GamePlayBuilder.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/ModelLook.h"
#include "platform/visuals/Tween.h"
#include "world/GameManager.h"

namespace carlot {

// The repair bay: the entrance zone, the spot the car is repaired on, its camera, the lifters that raise the car,
// the mechanic and his sparks. The walls are buildings of city.json.
void GamePlayBuilder::BuildRepairBay(const JsonValue& repair, SceneObject& services) {
    SceneObject& repairRoot = Make("RepairBay", &services);
    SceneObject& entrance =
        GroundMark(ZoneObject("RepairBayEntrance", &repairRoot, repair["zone"], "CarRepair"), kCarMark);
    MapMark(entrance, MinimapItem::Kind::WorkBay, {0.95f, 0.75f, 0.15f, 1}, "Repair bay", "R");
    m_game->RepairPos = Make("RepairPos", &repairRoot, PoseOf(repair["carPos"], kRideHeight)).SelfRef();
    m_game->CarRepairCam = CameraObject("CarRepairCam", &repairRoot, PoseOf(repair["camera"]), false).SelfRef();
    int l = 0;
    for (const auto& at : ListOf(repair["lifters"])) {
        SceneObject& lifter = Make("Lifter" + std::to_string(l++), &repairRoot, RequiredVec3(at));
        Mesh(lifter, MeshRenderer::Kind::Box, {2.4f, 0.15f, 1.2f}, Paint({0.85f, 0.7f, 0.1f, 1}));
        auto& ram = lifter.Add<ModelLook>();
        ram.Model = "lift";
        ram.Parameters = {repair["liftHeight"].Float(2) + 0.3f};
        // The steel plate round its pit stays on the floor as the lift rises.
        SceneObject& pit = Make("LiftPit", &repairRoot, lifter.Position() + Vec3{0, -0.065f, 0});
        Mesh(pit, MeshRenderer::Kind::Box, {2.7f, 0.02f, 1.5f}, Paint({0.35f, 0.36f, 0.38f, 1}));
        pit.Add<ModelLook>().Model = "liftpit";
        auto& tween = lifter.Add<Tween>();
        tween.MoveAxis = Tween::Axis::Y;
        tween.EndValue = lifter.Position().y + repair["liftHeight"].Float(2);
        tween.Duration = repair["liftSeconds"].Float(3);
        tween.Ease = Tween::Easing::InOutQuad;
        m_game->Lifters.push_back(lifter.SelfRef());
    }
    SceneObject& mechanic = Make("Mechanic", &repairRoot, PoseOf(repair["mechanic"]));
    Person(mechanic, {0.15f, 0.3f, 0.6f, 1}, "");
    auto& animation = mechanic.Add<AnimationController>();
    animation.Controller = "Mechanic";
    m_game->RepairMan = animation.SelfAs<AnimationController>();
    // The tools of the trade along the back wall; only seen.
    for (const auto& prop : ListOf(repair["props"])) {
        std::string model = prop["model"].Text();
        Vec3 size = Vec3Of(prop["size"], {1, 1, 1});
        SceneObject& thing = Make(model.empty() ? "Prop" : model, &repairRoot, PoseOf(prop));
        thing.SetLocalPosition(thing.LocalPosition() + Vec3{0, size.y * 0.5f, 0});
        Mesh(thing, MeshRenderer::Kind::Box, size, Paint(ColorOf(prop["color"], {0.6f, 0.6f, 0.62f, 1})));
        thing.Add<ModelLook>().Model = model;
    }
    SceneObject& sparks = Make("RepairPartile", &repairRoot, RequiredVec3(repair["particles"]));
    Mesh(sparks, MeshRenderer::Kind::Sphere, {0.6f, 0.6f, 0.6f}, Paint({1, 0.6f, 0.1f, 1}));
    sparks.SetActive(false);
    m_game->RepairPartile = sparks.SelfRef();
}

}  // namespace carlot
