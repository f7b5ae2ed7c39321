#include <cstdio>

#include "app/gameplay/GamePlayBuilder.h"
#include "economy/Career.h"
#include "platform/core/Log.h"
#include "world/GameManager.h"

namespace carlot {

// The player's office: the door, the desk with the computer where prices are set, the zone a bought car arrives
// in, and the parking slots the owned cars stand in. Its walls, floor, roof and sign are buildings of city.json.
// Every zone where the player does something is marked on the ground.
void GamePlayBuilder::BuildOffice(const JsonValue& office) {
    SceneObject& root = Make("Office", m_city);
    const JsonValue door = office["door"];
    SceneObject& hinge =
        Make("OfficeDoor", &root, RequiredVec3(door["hinge"]), Quat::Euler(0, door["yaw"].Float(180), 0));
    Vec3 leafSize = Vec3Of(door["leaf"], {2, 2.4f, 0.12f});
    SceneObject& leaf = Make("Leaf", &hinge);
    leaf.SetLocalPosition({leafSize.x * 0.5f, leafSize.y * 0.5f, 0});
    Mesh(leaf, MeshRenderer::Kind::Box, leafSize, Paint({0.45f, 0.3f, 0.18f, 1}));
    Solid(leaf, leafSize);
    m_game->Door = hinge.SelfRef();
    // On the map the door is marked in the doorway, wherever the leaf has swung.
    SceneObject& doorway =
        Make("Doorway", &root, hinge.Position() + hinge.Rotation().Rotate({leafSize.x * 0.5f, 0, 0}));
    MapMark(doorway, MinimapItem::Kind::Door, kOfficeDoorIcon, "Office door");
    // One zone on each side of the doorway, clear of the leaf whether it is open or shut.
    int side = 0;
    for (const auto& zone : ListOf(office["doorZones"]))
        GroundMark(ZoneObject("DoorZone" + std::to_string(side++), &root, zone, "Door"), kWalkerMark);

    const JsonValue desk = office["desk"];
    SceneObject& deskObject = Make("Desk", &root, RequiredVec3(desk["pos"]));
    Vec3 deskSize = Vec3Of(desk["size"], {2.4f, 0.8f, 1});
    Mesh(deskObject, MeshRenderer::Kind::Box, deskSize, Paint({0.35f, 0.25f, 0.18f, 1}));
    Solid(deskObject, deskSize);
    SceneObject& screen = Make("Monitor", &deskObject);
    screen.SetLocalPosition({0, deskSize.y * 0.5f + 0.3f, 0.2f});
    Mesh(screen, MeshRenderer::Kind::Box, {0.9f, 0.55f, 0.06f}, Paint({0.1f, 0.12f, 0.15f, 1}));
    GroundMark(ZoneObject("Computer", &root, office["computerZone"], "Computer"), kWalkerMark);
    m_game->Computer_Camera = CameraObject("Computer_Camera", &root, PoseOf(office["computerCamera"]), false).SelfRef();

    GroundMark(ZoneObject("CarArrival", &root, office["arrivalZone"], "Office"), kCarMark);
    Vec3 checkPoint = RequiredVec3(office["checkPoint"]);
    SceneObject& flag = Marker("OfficeCheckPoint", &root, checkPoint, MinimapItem::Kind::Flag, {0.2f, 0.9f, 0.3f, 1});
    flag.SetActive(false);
    m_game->OfficeCheckPoint = flag.SelfRef();
    m_game->RouteToGoHome = Make("RouteToGoHome", &root, checkPoint).SelfRef();

    SceneObject& parking = Make("Parking", &root);
    Vec3 bay = Vec3Of(office["parkingZone"], {3, 2, 5.5f});
    auto lines = Paint({0.92f, 0.92f, 0.9f, 1});
    int k = 0;
    for (const auto& slot : ListOf(office["parking"])) {
        char name[16];
        std::snprintf(name, sizeof name, "Slot%02d", k++);
        SceneObject& spot = Make(name, &parking, PoseOf(slot, kRideHeight));
        m_game->BoughtCarPos.push_back(spot.SelfRef());
        m_career->LotSlots.push_back(spot.SelfRef());
        SceneObject& zone = Make("Bay", &spot);
        zone.SetLocalPosition({0, 1.15f - kRideHeight, 0});
        Zone(zone, "Blocks", bay);
        SceneObject& line = Make("Line", &spot);
        line.SetLocalPosition({bay.x * 0.5f + 0.1f, 0.02f - kRideHeight, 0});
        Mesh(line, MeshRenderer::Kind::Box, {0.12f, 0.02f, bay.z}, lines);
    }
    // Cars of an older save beyond the slots stand in a row beside the lot until they are sold.
    k = 0;
    for (const auto& spot : ListOf(office["overflowParking"])) {
        char name[24];
        std::snprintf(name, sizeof name, "Overflow%02d", k++);
        m_game->OverflowCarPos.push_back(Make(name, &parking, PoseOf(spot, kRideHeight)).SelfRef());
    }
    if (m_game->BoughtCarPos.size() < 10)
        m_log.Error("GamePlay: the office has " + std::to_string(m_game->BoughtCarPos.size()) +
                    " parking slots; give it at least 10 in city.json");
}

}  // namespace carlot
