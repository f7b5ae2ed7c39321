#pragma once

// Private to the GamePlay builder: one class, each part of the city built in the file named for it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/gameplay/ContentReaders.h"
#include "economy/CarCatalogue.h"
#include "platform/core/Scene.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/store/Json.h"
#include "platform/ui/UiLayout.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

class AuctionManager;
class CarInventory;
class Career;
class Collider;
class ContentFiles;
class GameManager;
class Log;
class Material;
class MinimapCamera;
class RoadGraph;
class UI_Manager;

// A car's object stands at its centre of mass, this far above the ground its wheels rest on. Every spot a car is
// put at (parking slots, work bays, race starts) is raised by it, so city.json gives them at ground level.
constexpr float kRideHeight = 0.6f;
constexpr Vec3 kCarBody{1.85f, 1.2f, 4.3f};
// Patches marking the zones on the ground: where the walker does something, and where a car is driven to.
constexpr Color kWalkerMark{0.98f, 0.8f, 0.2f, 0.6f};
constexpr Color kCarMark{0.25f, 0.7f, 1, 0.6f};
constexpr Color kPlayerArrow{1, 0.85f, 0.2f, 1};  ///< the player on the minimap, on foot or driving
constexpr Color kBusStopIcon{0.2f, 0.5f, 0.95f, 1};
constexpr Color kOfficeDoorIcon{1, 0.55f, 0.15f, 1};
constexpr Color kOwnedCarIcon{0.3f, 0.9f, 0.4f, 1};

// Builds the play scene. Objects carry the names the game and its console know them by; every manager field is set
// before the scene's created hooks run.
class GamePlayBuilder {
public:
    GamePlayBuilder(Scene& scene, std::filesystem::path assets);

    void Build();  ///< GamePlayBuilder.cpp: what is built, in scene order

private:
    // Pieces every part is made of (ScenePieces.cpp).
    // A new object at its parent's origin, or at a pose in the world.
    SceneObject& Make(std::string name, SceneObject* parent) { return m_scene.Create(std::move(name), parent); }
    SceneObject& Make(std::string name, SceneObject* parent, Vec3 position, Quat rotation = {});
    SceneObject& Make(std::string name, SceneObject* parent, const Pose& pose) {
        return Make(std::move(name), parent, pose.position, pose.rotation);
    }
    SceneObject& Named(SceneObject& object);  ///< reachable by name for the HUD's show and hide wiring
    std::shared_ptr<Material> Paint(Color color);
    MeshRenderer& Mesh(SceneObject& object, MeshRenderer::Kind shape, Vec3 size, std::shared_ptr<Material> material);
    Collider& Solid(SceneObject& object, Vec3 size, Vec3 center = {});
    Collider& Zone(SceneObject& object, std::string tag, Vec3 size, Vec3 center = {});
    SceneObject& ZoneObject(std::string name, SceneObject* parent, const JsonValue& zone, std::string tag);
    // A patch on the ground under a zone's volume, as wide and deep as it: where an action starts, the player sees.
    SceneObject& GroundMark(SceneObject& zone, Color color);
    SceneObject& CameraObject(std::string name, SceneObject* parent, const Pose& pose, bool on);
    SceneObject& Person(SceneObject& object, Color clothes, std::string tag);
    SceneObject& Figure(SceneObject& object, Color clothes);  ///< a person's body: its "Body" child, feet at origin
    SceneObject& Marker(std::string name, SceneObject* parent, Vec3 position, MinimapItem::Kind icon, Color color);
    // A place the player looks for, marked on the minimap with its own icon and named in the map's legend.
    MinimapItem& MapMark(SceneObject& object, MinimapItem::Kind icon, Color color, std::string legend,
                         std::string label = {});

    // The managers and the music (Managers.cpp).
    void BuildManagers();
    void BuildAudio(const JsonValue& audio);

    // What the whole city shares (City.cpp): the ground, the wall round it, the roads, the buildings, and each
    // location's arrival spot and bus stop.
    void BuildGround(const JsonValue& city);
    void BuildBoundary(const JsonValue& boundary);
    void BuildRoads(const JsonValue& roads);
    void BuildBuildings(const JsonValue& buildings);
    void BuildLocations(const JsonValue& locations);

    // The locations, one file each.
    void BuildOffice(const JsonValue& office);                               ///< Office.cpp
    void BuildPaintPlatform(const JsonValue& paint, SceneObject& services);  ///< PaintPlatform.cpp
    void BuildCarWash(const JsonValue& wash, SceneObject& services);         ///< CarWash.cpp
    void BuildRepairBay(const JsonValue& repair, SceneObject& services);     ///< RepairBay.cpp
    void BuildMarketPlace();                                                 ///< MarketPlace.cpp
    void BuildNeighbourHood();                                               ///< NeighbourHood.cpp
    void BuildJunkYard();                                                    ///< JunkYard.cpp
    void BuildAuction(const JsonValue& auction);                             ///< AuctionHouse.cpp
    void BuildRace(const JsonValue& race);                                   ///< RaceCourse.cpp

    // The cars for sale, each at the location its catalogue entry names (Cars.cpp).
    void BuildCarsForSale(const JsonValue& city);
    void BuildCarsAt(std::string_view location);
    void BuildCarLots(std::string_view location);
    SceneObject& BuildCar(const CarCatalogue::Entry& entry, SceneObject& parent, const Pose& pose,
                          const Pose& sellerSpot);
    MeshRenderer& CarBody(SceneObject& car, const CarShape& shape, std::shared_ptr<Material> paint);

    void BuildSigns(const JsonValue& signs);           ///< Signs.cpp
    void BuildStreetFurniture(const JsonValue& city);  ///< Streets.cpp: lamps and trees, once the rest stands
    void BuildPlayer(const JsonValue& city);           ///< Player.cpp
    void BuildSkiesAndIntro(const JsonValue& city);    ///< SkiesAndIntro.cpp
    void BuildBuyers(const JsonValue& buyers);         ///< Buyers.cpp

    // The HUD (Hud.cpp): built first, wired once the city stands.
    void BuildHud();
    void WireHud();
    void WireControls();

    void ReportContent(JsonDocument& document);

    Scene& m_scene;
    Log& m_log;
    ContentFiles& m_files;
    std::filesystem::path m_assets;
    CarCatalogue m_catalogue;

    UiLayout m_hudLayout;
    std::map<std::string, Component*, std::less<>> m_managers;  ///< by type name, for button wiring
    std::map<std::uint32_t, std::shared_ptr<Material>> m_paints;

    struct CarPlacement {
        const CarCatalogue::Entry* entry;
        JsonValue json;
    };
    std::vector<CarPlacement> m_carsForSale;  ///< in the order city.json places them
    SceneObject* m_cars = nullptr;
    Pose m_sellerSpot;
    int m_people = 0;  ///< people built so far, each a little different

    GameManager* m_game = nullptr;
    UI_Manager* m_ui = nullptr;
    CarInventory* m_inventory = nullptr;
    AuctionManager* m_auction = nullptr;
    Career* m_career = nullptr;
    SceneObject* m_hud = nullptr;
    SceneObject* m_city = nullptr;
    Ref<MinimapCamera> m_walkerMap;
    Ref<RoadGraph> m_roads;
    float m_roadWidth = 12;
    std::vector<std::pair<Vec3, Vec3>> m_streets;  ///< each road's two ends, for what stands along it
};

}  // namespace carlot
