#include "app/gameplay/GamePlayBuilder.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/RouteLine.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/Recovery.h"
#include "platform/vehicles/Walker.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/MeshRenderer.h"
#include "world/GameManager.h"
#include "world/TriggerHandler.h"

namespace carlot {

// The player on foot with the eyes the game starts in, the camera that follows a driven car, and the route line to
// the office.
void GamePlayBuilder::BuildPlayer(const JsonValue& city) {
    SceneObject& walker = Make("FPS_Character", nullptr, PoseOf(city["walker"]));
    walker.Tag = "Player";
    walker.Add<TriggerHandler>();
    auto& legs = walker.Add<Walker>();
    m_walkerMap = walker.Add<MinimapCamera>().SelfAs<MinimapCamera>();
    // The player's arrow on the minimap, while on foot; a driven car shows its own.
    auto& arrow = walker.Add<MinimapItem>();
    arrow.Icon = MinimapItem::Kind::Arrow;
    arrow.IconColor = kPlayerArrow;
    arrow.IconSize = 9;
    // The player's own body: never in view of its own eyes, but it casts its shadow as it walks.
    SceneObject& body = Figure(walker, {0.85f, 0.55f, 0.15f, 1});
    body.Get<MeshRenderer>()->ShadowOnly = true;
    SceneObject& head = Make("Head", &walker);
    head.SetLocalPosition({0, 1.65f, 0});
    head.Add<Camera>();
    legs.Head = head.SelfRef();
    m_game->FPS_Character = walker.SelfRef();
    // A walker who falls below the ground is back on the nearest road two seconds later.
    auto& recovery = walker.Add<Recovery>();
    recovery.Roads = m_roads;
    recovery.ClearRadius = 0.5f;

    // The race sets the far clip of the camera two levels below the driving camera's object.
    SceneObject& chase = Make("VehicleCamera", nullptr, PoseOf(city["vehicleCamera"]));
    auto& driving = chase.Add<DrivingCamera>();
    SceneObject& rig = Make("Rig", &chase);
    Make("Lens", &rig).Add<Camera>().FarClip = 80;
    chase.SetActive(false);
    m_game->VehicleCamera = driving.SelfAs<DrivingCamera>();

    m_game->CarPosatTestDrive = Make("CarPosatTestDrive", nullptr).SelfRef();

    SceneObject& route = Make("RouteToHome", nullptr);
    auto& line = route.Add<RouteLine>();
    line.Roads = m_roads;
    route.SetActive(false);
    m_game->RouteToHome = line.SelfAs<RouteLine>();
}

}  // namespace carlot
