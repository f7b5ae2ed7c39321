#include "app/GamePlayScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "economy/CarCatalogue.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "frontend/AudioManager.h"
#include "hud/UI_Manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/minimap/RouteLine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiElement.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/Walker.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"
#include "world/GameManager.h"
#include "world/HideObject.h"
#include "world/Locations.h"
#include "world/TriggerHandler.h"
#include "world/selfDistruct.h"
#include "world/selfTurnOff.h"

namespace carlot {

namespace {

using Json = nlohmann::json;

// A car's object stands at its centre of mass, this far above the ground its wheels rest on. Every spot a car is
// put at (parking slots, work bays, race starts) is raised by it, so city.json gives them at ground level.
constexpr float kRideHeight = 0.6f;
constexpr Vec3 kCarBody{1.85f, 1.2f, 4.3f};

// Content files are read whole and checked where they enter: a file that is missing or is not a JSON object is one
// log line, and the scene is built without that part.
Json ReadContent(const std::filesystem::path& file, Log& log) {
    std::ifstream in(file);
    if (!in) {
        log.Error("GamePlay: cannot read " + file.string() + "; the scene is built without it");
        return Json::object();
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        Json parsed = Json::parse(text.str());
        if (parsed.is_object()) return parsed;
        log.Error("GamePlay: " + file.string() + " is not a JSON object; the scene is built without it");
    } catch (const Json::exception& e) {
        log.Error("GamePlay: " + file.string() + " is not valid JSON (" + e.what() +
                  "); the scene is built without it");
    }
    return Json::object();
}

// Readers that never throw: a value of the wrong kind reads as the fallback.
const Json& Member(const Json& j, std::string_view key) {
    static const Json kNone;
    if (!j.is_object()) return kNone;
    auto it = j.find(key);
    return it == j.end() ? kNone : *it;
}

const Json& List(const Json& j, std::string_view key) {
    static const Json kEmpty = Json::array();
    const Json& m = Member(j, key);
    return m.is_array() ? m : kEmpty;
}

float Number(const Json& j, float fallback = 0) {
    return j.is_number() ? j.get<float>() : fallback;
}
float Number(const Json& j, std::string_view key, float fallback = 0) {
    return Number(Member(j, key), fallback);
}

std::string Text(const Json& j, std::string_view key, std::string_view fallback = "") {
    const Json& m = Member(j, key);
    return m.is_string() ? m.get<std::string>() : std::string(fallback);
}

bool Flag(const Json& j, std::string_view key, bool fallback) {
    const Json& m = Member(j, key);
    return m.is_boolean() ? m.get<bool>() : fallback;
}

bool AllNumbers(const Json& j, std::size_t count) {
    if (!j.is_array() || j.size() < count) return false;
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!j[i].is_number()) return false;
    return true;
}

Vec3 ToVec3(const Json& j, Vec3 fallback = {}) {
    if (!AllNumbers(j, 3)) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// A point on the ground, given as [x, z].
Vec3 GroundPoint(const Json& j) {
    if (!AllNumbers(j, 2)) return {};
    return {j[0].get<float>(), 0, j[1].get<float>()};
}

Color ToColor(const Json& j, Color fallback = {1, 1, 1, 1}) {
    if (!AllNumbers(j, 3)) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

struct Pose {
    Vec3 position;
    Quat rotation;
};

// {"pos": [x, y, z], "yaw": degrees, "pitch": degrees}
Pose ToPose(const Json& j, float raise = 0) {
    Pose pose;
    pose.position = ToVec3(Member(j, "pos")) + Vec3{0, raise, 0};
    pose.rotation = Quat::Euler(Number(j, "pitch"), Number(j, "yaw"), 0);
    return pose;
}

UiText::Align ToAlign(std::string_view align) {
    if (align == "left") return UiText::Align::Left;
    if (align == "right") return UiText::Align::Right;
    return UiText::Align::Center;
}

// Builds the play scene. Objects carry the names the game and its console know them by; every manager field is set
// before the scene's created hooks run.
class GamePlayBuilder {
public:
    GamePlayBuilder(Scene& scene, std::filesystem::path assets)
        : m_scene(scene), m_log(scene.GetEngine().Logger()), m_assets(std::move(assets)) {}

    void Build();

private:
    // Pieces.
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
    SceneObject& ZoneObject(std::string name, SceneObject* parent, const Json& zone, std::string tag);
    SceneObject& CameraObject(std::string name, SceneObject* parent, const Pose& pose, bool on);
    SceneObject& Person(SceneObject& object, Color clothes, std::string tag);
    SceneObject& Marker(std::string name, SceneObject* parent, Vec3 position, MinimapItem::Kind icon, Color color);

    // The managers and the city.
    void BuildManagers();
    void BuildAudio(const Json& audio);
    void BuildGround(const Json& city);
    void BuildRoads(const Json& roads);
    void BuildBuildings(const Json& buildings);
    void BuildLocations(const Json& locations);
    void BuildOffice(const Json& office);
    void BuildServices(const Json& services);
    void BuildCars(const Json& cars, const Json& sellerSpot);
    SceneObject& BuildCar(const CarCatalogue::Entry& entry, SceneObject& parent, const Pose& pose,
                          const Pose& sellerSpot);
    void BuildAuction(const Json& auction);
    void BuildRace(const Json& race);
    void BuildPlayer(const Json& city);
    void BuildSkiesAndIntro(const Json& city);
    void BuildBuyers(const Json& buyers);

    // The HUD.
    void BuildHud(const Json& hud);
    void BuildElement(const Json& element, SceneObject& parent, ScreenRect parentRect, int order, const Json& styles);
    void WireHud(const Json& hud);
    void WireControls();
    SceneObject* Find(std::string_view name, std::string_view wanted);

    Scene& m_scene;
    Log& m_log;
    std::filesystem::path m_assets;
    CarCatalogue m_catalogue;

    std::unordered_map<std::string, SceneObject*> m_named;
    std::map<std::string, Component*, std::less<>> m_managers;  ///< by type name, for button wiring
    std::map<std::uint32_t, std::shared_ptr<Material>> m_paints;

    struct Binding {
        SceneObject* control;
        std::string target;
        std::string operation;
        std::string argument;
    };
    std::vector<Binding> m_bindings;
    struct Switching {
        SceneObject* control;
        std::vector<std::string> names;
        bool show;
    };
    std::vector<Switching> m_switching;

    GameManager* m_game = nullptr;
    UI_Manager* m_ui = nullptr;
    CarInventory* m_inventory = nullptr;
    SceneObject* m_hud = nullptr;
    SceneObject* m_city = nullptr;
    Ref<MinimapCamera> m_walkerMap;
    Ref<RoadGraph> m_roads;
};

void GamePlayBuilder::Build() {
    m_catalogue = CarCatalogue::LoadFile(m_assets / "cars.json", m_log);
    const Json city = ReadContent(m_assets / "city.json", m_log);
    const Json hud = ReadContent(m_assets / "hud.json", m_log);
    const Json audio = ReadContent(m_assets / "audio.json", m_log);

    // The HUD comes first in the scene, so its controller is created, and registered, before anything else.
    BuildManagers();
    BuildHud(hud);
    BuildAudio(audio);
    m_city = &Make("City", nullptr);
    BuildGround(city);
    BuildRoads(Member(city, "roads"));
    BuildBuildings(List(city, "buildings"));
    BuildLocations(List(city, "locations"));
    BuildOffice(Member(city, "office"));
    BuildServices(Member(city, "services"));
    BuildCars(List(city, "cars"), Member(city, "sellerSpot"));
    BuildAuction(Member(city, "auction"));
    BuildRace(Member(city, "race"));
    BuildPlayer(city);
    BuildSkiesAndIntro(city);
    BuildBuyers(List(city, "buyers"));
    WireHud(hud);
    WireControls();

    // The owned cars must be loaded before the play controller decides at its start-up whether buyers come.
    m_scene.SetFirstFrameOrder("CarInventory", -10);
}

SceneObject& GamePlayBuilder::Make(std::string name, SceneObject* parent, Vec3 position, Quat rotation) {
    SceneObject& object = m_scene.Create(std::move(name), parent);
    object.SetPose(position, rotation);
    return object;
}

SceneObject& GamePlayBuilder::Named(SceneObject& object) {
    auto [it, added] = m_named.emplace(object.Name, &object);
    if (!added)
        m_log.Error("GamePlay: two objects are named \"" + object.Name + "\" (" + it->second->Path() + " and " +
                    object.Path() + "); the HUD wiring uses the first");
    return object;
}

// Props of one colour share one material; a car's body paint is its own, so painting one car paints only it.
std::shared_ptr<Material> GamePlayBuilder::Paint(Color color) {
    auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::uint32_t key = channel(color.r) << 24 | channel(color.g) << 16 | channel(color.b) << 8 | channel(color.a);
    auto& material = m_paints[key];
    if (!material) material = Material::Create("paint", color);
    return material;
}

MeshRenderer& GamePlayBuilder::Mesh(SceneObject& object, MeshRenderer::Kind shape, Vec3 size,
                                    std::shared_ptr<Material> material) {
    auto& mesh = object.Add<MeshRenderer>();
    mesh.Shape = shape;
    mesh.Size = size;
    mesh.Materials = {std::move(material)};
    return mesh;
}

Collider& GamePlayBuilder::Solid(SceneObject& object, Vec3 size, Vec3 center) {
    auto& collider = object.Add<Collider>();
    collider.Shape = Collider::Kind::Box;
    collider.Size = size;
    collider.Center = center;
    return collider;
}

Collider& GamePlayBuilder::Zone(SceneObject& object, std::string tag, Vec3 size, Vec3 center) {
    object.Tag = std::move(tag);
    auto& collider = Solid(object, size, center);
    collider.IsTrigger = true;
    return collider;
}

// {"pos": [x, y, z], "size": [w, h, d]}
SceneObject& GamePlayBuilder::ZoneObject(std::string name, SceneObject* parent, const Json& zone, std::string tag) {
    SceneObject& object = Make(std::move(name), parent, ToVec3(Member(zone, "pos")));
    Zone(object, std::move(tag), ToVec3(Member(zone, "size"), {2, 2, 2}));
    return object;
}

SceneObject& GamePlayBuilder::CameraObject(std::string name, SceneObject* parent, const Pose& pose, bool on) {
    SceneObject& object = Make(std::move(name), parent, pose);
    object.Add<Camera>();
    object.SetActive(on);
    return object;
}

// A person whose feet stand at the object's origin. Its first child is the marker shown while the person is in a
// conversation or a challenge; with a tag it has a contact volume the walker can touch, floating clear of the ground
// so that it touches only what moves.
SceneObject& GamePlayBuilder::Person(SceneObject& object, Color clothes, std::string tag) {
    SceneObject& marker = m_scene.Create("TalkMarker", &object);
    marker.SetLocalPosition({0, 2.3f, 0});
    Mesh(marker, MeshRenderer::Kind::Sphere, {0.3f, 0.3f, 0.3f}, Paint({1, 0.85f, 0.1f, 1}));
    marker.SetActive(false);
    SceneObject& body = m_scene.Create("Body", &object);
    body.SetLocalPosition({0, 0.9f, 0});
    Mesh(body, MeshRenderer::Kind::Person, {0.55f, 1.8f, 0.45f}, Paint(clothes));
    if (!tag.empty()) {
        object.Tag = std::move(tag);
        auto& collider = object.Add<Collider>();
        collider.Shape = Collider::Kind::Capsule;
        collider.Radius = 0.6f;
        collider.Height = 1.8f;
        collider.Center = {0, 1.05f, 0};
        collider.IsTrigger = true;
    }
    return object;
}

SceneObject& GamePlayBuilder::Marker(std::string name, SceneObject* parent, Vec3 position, MinimapItem::Kind icon,
                                     Color color) {
    SceneObject& marker = Make(std::move(name), parent, position);
    Mesh(marker, MeshRenderer::Kind::Cylinder, {1.2f, 0.1f, 1.2f}, Paint(color));
    auto& item = marker.Add<MinimapItem>();
    item.Icon = icon;
    item.IconColor = color;
    item.IconSize = 8;
    return marker;
}

void GamePlayBuilder::BuildManagers() {
    m_hud = &Make("HUD", nullptr);
    m_ui = &m_hud->Add<UI_Manager>();
    SceneObject& game = Make("GameManager", nullptr);
    m_game = &game.Add<GameManager>();
    SceneObject& inventory = Make("CarInventory", nullptr);
    m_inventory = &inventory.Add<CarInventory>();
    inventory.Add<CarInventory::CarManager>();
    SceneObject& wallet = Make("PlayerWallet", nullptr);
    m_managers = {{"UI_Manager", m_ui},
                  {"GameManager", m_game},
                  {"CarInventory", m_inventory},
                  {"PlayerWallet", &wallet.Add<PlayerWallet>()}};
}

// A scene played on its own (tests, the console, the headless runner) brings its own audio manager; when one lives
// on from an earlier scene, this one steps aside as soon as it is created.
void GamePlayBuilder::BuildAudio(const Json& audio) {
    SceneObject& root = Make("AudioManager", nullptr);
    auto& manager = root.Add<AudioManager>();
    auto source = [&](std::string name, const Json& settings) {
        SceneObject& object = Make(std::move(name), &root);
        auto& s = object.Add<AudioSource>();
        s.Loop = Flag(settings, "loop", false);
        s.Volume = Number(settings, "volume", 1);
        return s.SelfAs<AudioSource>();
    };
    manager.MusicSource = source("Music", Member(audio, "music"));
    manager.SFXSource = source("SFX", Member(audio, "effects"));
    auto clip = [&](std::string_view key) {
        const Json& c = Member(audio, key);
        if (!c.is_object()) m_log.Error("GamePlay: audio.json has no " + std::string(key) + "; it stays silent");
        return AudioClip{Text(c, "Name"), Number(c, "Length")};
    };
    manager.MainMenuClip = clip("MainMenuClip");
    manager.GamePlayClip = clip("GamePlayClip");
    manager.RaceModeClip = clip("RaceModeClip");
    manager.CountDownClip = clip("CountDownClip");
    manager.ButtonClickClip = clip("ButtonClickClip");
}

void GamePlayBuilder::BuildGround(const Json& city) {
    const Json& ground = Member(city, "ground");
    Vec3 center = GroundPoint(Member(ground, "center"));
    const Json& extent = Member(ground, "size");
    Vec3 size{600, 1, 600};
    if (AllNumbers(extent, 2)) size = {extent[0].get<float>(), 1, extent[1].get<float>()};
    SceneObject& object = Make("Ground", m_city, center + Vec3{0, -0.5f, 0});
    Mesh(object, MeshRenderer::Kind::Box, size, Paint(ToColor(Member(ground, "color"), {0.35f, 0.5f, 0.3f, 1})));
    Solid(object, size);
}

void GamePlayBuilder::BuildRoads(const Json& roads) {
    SceneObject& object = Make("Roads", m_city);
    auto& graph = object.Add<RoadGraph>();
    m_roads = graph.SelfAs<RoadGraph>();
    float width = Number(roads, "width", 12);
    auto surface = Paint(ToColor(Member(roads, "color"), {0.2f, 0.2f, 0.22f, 1}));
    std::map<std::string, int, std::less<>> index;
    if (const Json& waypoints = Member(roads, "waypoints"); waypoints.is_object())
        for (const auto& [name, point] : waypoints.items()) index[name] = graph.AddWaypoint(GroundPoint(point));
    int count = 0;
    for (const auto& road : List(roads, "roads")) {
        auto end = [&](std::size_t i) {
            return road.is_array() && road.size() == 2 && road[i].is_string() ? index.find(road[i].get<std::string>())
                                                                              : index.end();
        };
        auto from = end(0), to = end(1);
        if (from == index.end() || to == index.end()) {
            m_log.Error("GamePlay: city.json has a road " + road.dump() + " between unknown waypoints; it is left out");
            continue;
        }
        if (!graph.AddRoad(from->second, to->second)) continue;
        Vec3 a = graph.Waypoints()[static_cast<std::size_t>(from->second)];
        Vec3 b = graph.Waypoints()[static_cast<std::size_t>(to->second)];
        Vec3 along = b - a;
        float yaw = std::atan2(along.x, along.z) * 57.29578f;
        SceneObject& strip =
            Make("Road" + std::to_string(count++), &object, (a + b) * 0.5f + Vec3{0, 0.01f, 0}, Quat::Euler(0, yaw, 0));
        Mesh(strip, MeshRenderer::Kind::Box, {width, 0.02f, along.Length() + width}, surface);
    }
}

void GamePlayBuilder::BuildBuildings(const Json& buildings) {
    SceneObject& town = Make("Buildings", m_city);
    for (const auto& b : buildings) {
        Vec3 size = ToVec3(Member(b, "size"), {4, 4, 4});
        SceneObject& building =
            Make(Text(b, "name", "Building"), &town, ToVec3(Member(b, "pos")), Quat::Euler(0, Number(b, "yaw"), 0));
        Mesh(building, MeshRenderer::Kind::Box, size, Paint(ToColor(Member(b, "color"))));
        Solid(building, size);
    }
}

// Each location's arrival spot goes into the FPS_Positons entry the game's table gives its name, whatever the order
// city.json lists them in.
void GamePlayBuilder::BuildLocations(const Json& locations) {
    SceneObject& root = Make("Locations", m_city);
    m_game->FPS_Positons.assign(Locations::All.size(), {});
    auto shelter = Paint({0.2f, 0.5f, 0.75f, 1});
    for (const auto& location : locations) {
        std::string name = Text(location, "name", "Location");
        SceneObject& place = Make(name, &root);
        SceneObject& arrival = Make("Arrival", &place, ToPose(Member(location, "arrival")));
        const Locations::Place* known = Locations::Named(name);
        if (!known)
            m_log.Error("GamePlay: city.json's location \"" + name + "\" is none of the game's (" +
                        Locations::NameList() + "): it gets a bus stop but nobody arrives there");
        else if (m_game->FPS_Positons[known->arrivalSpot])
            m_log.Error("GamePlay: city.json lists the location \"" + name + "\" twice: the first one is used");
        else
            m_game->FPS_Positons[known->arrivalSpot] = arrival.SelfRef();
        Pose stop = ToPose(Member(location, "busStop"));
        SceneObject& busStop = Make("BusStop", &place, stop);
        Zone(busStop, "BusStop", {4, 2, 3}, {0, 1.15f, 0});
        SceneObject& roof = Make("Shelter", &busStop);
        roof.SetLocalPosition({0, 2.6f, 0.9f});
        Mesh(roof, MeshRenderer::Kind::Box, {3.4f, 0.12f, 1.6f}, shelter);
        SceneObject& sign = Make("Sign", &busStop);
        sign.SetLocalPosition({1.9f, 1.3f, 0});
        Mesh(sign, MeshRenderer::Kind::Cylinder, {0.12f, 2.6f, 0.12f}, shelter);
    }
    std::string missing;
    for (const Locations::Place& known : Locations::All)
        if (!m_game->FPS_Positons[known.arrivalSpot])
            missing += (missing.empty() ? "" : ", ") + std::string(known.name);
    if (!missing.empty())
        m_log.Error("GamePlay: city.json has no location " + missing +
                    ": the walker arriving there stays where the scene put it");
}

void GamePlayBuilder::BuildOffice(const Json& office) {
    SceneObject& root = Make("Office", m_city);
    const Json& door = Member(office, "door");
    SceneObject& hinge =
        Make("OfficeDoor", &root, ToVec3(Member(door, "hinge")), Quat::Euler(0, Number(door, "yaw", 180), 0));
    Vec3 leafSize = ToVec3(Member(door, "leaf"), {2, 2.4f, 0.12f});
    SceneObject& leaf = Make("Leaf", &hinge);
    leaf.SetLocalPosition({leafSize.x * 0.5f, leafSize.y * 0.5f, 0});
    Mesh(leaf, MeshRenderer::Kind::Box, leafSize, Paint({0.45f, 0.3f, 0.18f, 1}));
    Solid(leaf, leafSize);
    m_game->Door = hinge.SelfRef();
    // One zone on each side of the doorway, clear of the leaf whether it is open or shut.
    int side = 0;
    for (const auto& zone : List(office, "doorZones"))
        ZoneObject("DoorZone" + std::to_string(side++), &root, zone, "Door");

    const Json& desk = Member(office, "desk");
    SceneObject& deskObject = Make("Desk", &root, ToVec3(Member(desk, "pos")));
    Vec3 deskSize = ToVec3(Member(desk, "size"), {2.4f, 0.8f, 1});
    Mesh(deskObject, MeshRenderer::Kind::Box, deskSize, Paint({0.35f, 0.25f, 0.18f, 1}));
    Solid(deskObject, deskSize);
    SceneObject& screen = Make("Monitor", &deskObject);
    screen.SetLocalPosition({0, deskSize.y * 0.5f + 0.3f, 0.2f});
    Mesh(screen, MeshRenderer::Kind::Box, {0.9f, 0.55f, 0.06f}, Paint({0.1f, 0.12f, 0.15f, 1}));
    ZoneObject("Computer", &root, Member(office, "computerZone"), "Computer");
    m_game->Computer_Camera =
        CameraObject("Computer_Camera", &root, ToPose(Member(office, "computerCamera")), false).SelfRef();

    ZoneObject("CarArrival", &root, Member(office, "arrivalZone"), "Office");
    Vec3 checkPoint = ToVec3(Member(office, "checkPoint"));
    SceneObject& flag = Marker("OfficeCheckPoint", &root, checkPoint, MinimapItem::Kind::Flag, {0.2f, 0.9f, 0.3f, 1});
    flag.SetActive(false);
    m_game->OfficeCheckPoint = flag.SelfRef();
    m_game->RouteToGoHome = Make("RouteToGoHome", &root, checkPoint).SelfRef();

    SceneObject& parking = Make("Parking", &root);
    Vec3 bay = ToVec3(Member(office, "parkingZone"), {3, 2, 5.5f});
    auto lines = Paint({0.92f, 0.92f, 0.9f, 1});
    int k = 0;
    for (const auto& slot : List(office, "parking")) {
        char name[16];
        std::snprintf(name, sizeof name, "Slot%02d", k++);
        SceneObject& spot = Make(name, &parking, ToPose(slot, kRideHeight));
        m_game->BoughtCarPos.push_back(spot.SelfRef());
        SceneObject& zone = Make("Bay", &spot);
        zone.SetLocalPosition({0, 1.15f - kRideHeight, 0});
        Zone(zone, "Blocks", bay);
        SceneObject& line = Make("Line", &spot);
        line.SetLocalPosition({bay.x * 0.5f + 0.1f, 0.02f - kRideHeight, 0});
        Mesh(line, MeshRenderer::Kind::Box, {0.12f, 0.02f, bay.z}, lines);
    }
    if (m_game->BoughtCarPos.size() < 10)
        m_log.Error("GamePlay: the office has " + std::to_string(m_game->BoughtCarPos.size()) +
                    " parking slots; give it at least 10 in city.json");
}

void GamePlayBuilder::BuildServices(const Json& services) {
    SceneObject& root = Make("Services", m_city);

    const Json& paint = Member(services, "paintPlatform");
    SceneObject& platform = Make("PaintPlatform", &root, ToVec3(Member(paint, "pos")));
    Vec3 platformSize = ToVec3(Member(paint, "size"), {8, 0.2f, 8});
    Mesh(platform, MeshRenderer::Kind::Box, platformSize, Paint({0.75f, 0.2f, 0.6f, 1}));
    Zone(platform, "PaintPlatform", {platformSize.x, 2, platformSize.z}, {0, 1.1f, 0});

    const Json& wash = Member(services, "carWash");
    SceneObject& washRoot = Make("CarWash", &root);
    ZoneObject("CarWashEntrance", &washRoot, Member(wash, "zone"), "CarWash");
    m_game->CarWashPos = Make("CarWashPos", &washRoot, ToPose(Member(wash, "carPos"), kRideHeight)).SelfRef();
    m_game->CarWashCam = CameraObject("CarWashCam", &washRoot, ToPose(Member(wash, "camera")), false).SelfRef();
    SceneObject& spray = Named(Make("WashSpray", &washRoot, ToVec3(Member(wash, "spray"))));
    Mesh(spray, MeshRenderer::Kind::Box, {4, 0.3f, 6}, Paint({0.55f, 0.8f, 1, 0.6f}));
    spray.SetActive(false);
    m_game->WashSpray = spray.SelfRef();
    int b = 0;
    for (const auto& at : List(wash, "brushes")) {
        SceneObject& brush = Make("WashBrush" + std::to_string(b++), &washRoot, ToVec3(at));
        Mesh(brush, MeshRenderer::Kind::Cylinder, {0.8f, 2.4f, 0.8f}, Paint({0.2f, 0.35f, 0.9f, 1}));
        auto& tween = brush.Add<Tween>();
        tween.MoveAxis = Tween::Axis::Z;
        tween.EndValue = Number(wash, "brushEndZ", brush.Position().z + 6);
        tween.Duration = Number(wash, "brushSeconds", 2.5f);
        tween.Loops = -1;
        tween.Yoyo = true;
        tween.Ease = Tween::Easing::InOutQuad;
        m_game->WashBrush.push_back(brush.SelfRef());
    }
    const Json& cut = Member(wash, "cutScene");
    SceneObject& cutScene = Named(Make("CarWashCutScene", &washRoot, ToVec3(Member(Member(wash, "carPos"), "pos"))));
    cutScene.Add<TimelinePlayer>().Duration = Number(cut, "duration", 8);
    CameraObject("CarWashCutSceneCam", &cutScene, ToPose(Member(cut, "camera")), true);
    cutScene.SetActive(false);
    m_game->CarWashCutScene = cutScene.SelfRef();

    const Json& repair = Member(services, "repairBay");
    SceneObject& repairRoot = Make("RepairBay", &root);
    ZoneObject("RepairBayEntrance", &repairRoot, Member(repair, "zone"), "CarRepair");
    m_game->RepairPos = Make("RepairPos", &repairRoot, ToPose(Member(repair, "carPos"), kRideHeight)).SelfRef();
    m_game->CarRepairCam = CameraObject("CarRepairCam", &repairRoot, ToPose(Member(repair, "camera")), false).SelfRef();
    int l = 0;
    for (const auto& at : List(repair, "lifters")) {
        SceneObject& lifter = Make("Lifter" + std::to_string(l++), &repairRoot, ToVec3(at));
        Mesh(lifter, MeshRenderer::Kind::Box, {2.4f, 0.15f, 1.2f}, Paint({0.85f, 0.7f, 0.1f, 1}));
        auto& tween = lifter.Add<Tween>();
        tween.MoveAxis = Tween::Axis::Y;
        tween.EndValue = lifter.Position().y + Number(repair, "liftHeight", 2);
        tween.Duration = Number(repair, "liftSeconds", 3);
        tween.Ease = Tween::Easing::InOutQuad;
        m_game->Lifters.push_back(lifter.SelfRef());
    }
    SceneObject& mechanic = Make("Mechanic", &repairRoot, ToPose(Member(repair, "mechanic")));
    Person(mechanic, {0.15f, 0.3f, 0.6f, 1}, "");
    auto& animation = mechanic.Add<AnimationController>();
    animation.Controller = "Mechanic";
    m_game->RepairMan = animation.SelfAs<AnimationController>();
    SceneObject& sparks = Make("RepairPartile", &repairRoot, ToVec3(Member(repair, "particles")));
    Mesh(sparks, MeshRenderer::Kind::Sphere, {0.6f, 0.6f, 0.6f}, Paint({1, 0.6f, 0.1f, 1}));
    sparks.SetActive(false);
    m_game->RepairPartile = sparks.SelfRef();
}

void GamePlayBuilder::BuildCars(const Json& cars, const Json& sellerSpot) {
    SceneObject& root = Make("Cars", nullptr);
    Pose seller = ToPose(sellerSpot);
    for (const auto& placement : cars) {
        std::string id = Text(placement, "id");
        const CarCatalogue::Entry* entry = m_catalogue.Find(id);
        if (!entry) {
            m_log.Error("GamePlay: city.json places car \"" + id + "\", which cars.json does not list; it is left out");
            continue;
        }
        BuildCar(*entry, root, ToPose(placement, kRideHeight), seller);
    }
    for (const auto& entry : m_catalogue.Cars())
        if (std::none_of(cars.begin(), cars.end(), [&](const Json& p) { return Text(p, "id") == entry.id; }))
            m_log.Error("GamePlay: car " + entry.id + " of cars.json has no place in city.json; it is not in the city");
}

// A car of the world: its catalogue data, a body that parks (kinematic) until someone drives it, and the children
// the game reaches by index: 0 the seller beside it (also where the walker gets out), 1 the dirt, 2 the damage.
SceneObject& GamePlayBuilder::BuildCar(const CarCatalogue::Entry& entry, SceneObject& parent, const Pose& pose,
                                       const Pose& sellerSpot) {
    SceneObject& car = Make(entry.id, &parent, pose);
    car.Tag = "Cars";
    auto& data = car.Add<CarEntity>();
    car.Add<TriggerHandler>();
    CarCatalogue::Apply(entry, data);
    Mesh(car, MeshRenderer::Kind::CarBody, kCarBody, data.CarMat);
    auto& body = car.Add<RigidBody>();
    body.Mass = 1200;
    body.IsKinematic = true;
    Solid(car, {1.8f, 0.8f, 4.2f}, {0, 0.15f, 0});
    car.Add<CarController>().SetEnabled(false);
    car.Add<MinimapCamera>().SetEnabled(false);
    auto& icon = car.Add<MinimapItem>();
    icon.Icon = MinimapItem::Kind::Car;
    icon.IconColor = {1, 0.85f, 0.2f, 1};
    icon.SetEnabled(false);

    SceneObject& seller = Make("Seller", &car);
    seller.SetLocalPosition(sellerSpot.position - Vec3{0, kRideHeight, 0});
    seller.SetLocalRotation(sellerSpot.rotation);
    Person(seller, {0.55f, 0.45f, 0.3f, 1}, "Seller");
    SceneObject& dirt = Make("Dirt", &car);
    Mesh(dirt, MeshRenderer::Kind::Box, kCarBody + Vec3{0.04f, -0.5f, 0.04f}, Paint({0.42f, 0.33f, 0.2f, 0.7f}));
    dirt.SetActive(false);
    SceneObject& damage = Make("Damage", &car);
    damage.SetLocalPosition({0.7f, 0.2f, 1.6f});
    Mesh(damage, MeshRenderer::Kind::Box, {0.6f, 0.5f, 1.2f}, Paint({0.15f, 0.13f, 0.12f, 1}));
    damage.SetActive(false);
    // The volume the walker touches to look at the car, on an owned car too (whose seller has gone home).
    SceneObject& reach = Make("Reach", &car);
    Zone(reach, "", {4, 2, 6.5f}, {0, 0.6f, 0});

    m_inventory->AllCars.push_back(car.SelfRef());
    return car;
}

void GamePlayBuilder::BuildAuction(const Json& auction) {
    SceneObject& root = Make("AuctionHouse", m_city);
    ZoneObject("AuctionEntrance", &root, Member(auction, "entrance"), "Auction");
    SceneObject& stage = Make("Stage", &root);
    int k = 0;
    for (const auto& spot : List(auction, "stage"))
        Named(Make("CarPos" + std::to_string(k++), &stage, ToPose(spot, kRideHeight)));
    Vec3 doorSize = ToVec3(Member(auction, "doorSize"), {8, 5, 0.3f});
    auto doorPaint = Paint({0.3f, 0.15f, 0.12f, 1});
    k = 0;
    for (const auto& at : List(auction, "doors")) {
        SceneObject& door = Named(Make("AuctionDoor" + std::to_string(k++), &stage, ToVec3(at)));
        Mesh(door, MeshRenderer::Kind::Box, doorSize, doorPaint);
    }
    SceneObject& preset = Named(Make("AucitonCarsPreset", &root));
    k = 0;
    for (const auto& spot : List(auction, "stage")) {
        SceneObject& shown = Make("DisplayCar" + std::to_string(k), &preset, ToPose(spot, kRideHeight));
        Mesh(shown, MeshRenderer::Kind::CarBody, kCarBody,
             Paint({0.3f + 0.15f * static_cast<float>(k), 0.3f, 0.5f, 1}));
        ++k;
    }
    SceneObject& audience = Named(Make("AuctionAudoance", &root));
    k = 0;
    for (const auto& at : List(auction, "audience")) {
        SceneObject& person = Make("Bidder" + std::to_string(k), &audience, ToVec3(at), Quat::Euler(0, 180, 0));
        Person(person, {0.3f + 0.07f * static_cast<float>(k % 6), 0.35f, 0.55f - 0.05f * static_cast<float>(k % 5), 1},
               "");
        ++k;
    }
    audience.SetActive(false);
    Named(CameraObject("AuctionCam", &root, ToPose(Member(auction, "camera")), false));
    Named(Make("CarBoughtPlayerPos", &root, ToPose(Member(auction, "playerAfter"))));
}

void GamePlayBuilder::BuildRace(const Json& race) {
    SceneObject& root = Make("RaceCourse", m_city);
    for (const auto& paint : List(race, "paints"))
        m_game->EnemyCarMat.push_back(
            Material::Create("RacerPaint" + std::to_string(m_game->EnemyCarMat.size()), ToColor(paint)));
    if (m_game->EnemyCarMat.empty())
        m_game->EnemyCarMat.push_back(Material::Create("RacerPaint0", {0.8f, 0.1f, 0.1f, 1}));
    auto racerPaint = [&](int index) {
        auto count = static_cast<int>(m_game->EnemyCarMat.size());
        return m_game->EnemyCarMat[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
    };

    // The race set is switched on for a race only: the finish line, the markings and the barriers.
    const Json& strip = Member(race, "strip");
    float from = Number(strip, "from", -200), to = Number(strip, "to", 200);
    float z = Number(strip, "z", -200), width = Number(strip, "width", 14);
    SceneObject& path = Make("RacePath", &root);
    SceneObject& track = Make("Track", &path, {(from + to) * 0.5f, 0.02f, z});
    Mesh(track, MeshRenderer::Kind::Box, {to - from, 0.02f, width}, Paint({0.16f, 0.16f, 0.18f, 1}));
    auto white = Paint({0.95f, 0.95f, 0.95f, 1});
    SceneObject& startLine =
        Make("StartLine", &path, ToVec3(Member(Member(race, "playerStart"), "pos")) + Vec3{2.5f, 0.04f, -3});
    Mesh(startLine, MeshRenderer::Kind::Box, {0.6f, 0.02f, width}, white);
    const Json& finish = Member(race, "finish");
    SceneObject& finishLine = ZoneObject("FinishLine", &path, finish, "Finish");
    SceneObject& finishPaint = Make("Paint", &finishLine);
    finishPaint.SetLocalPosition({0, 0.04f - finishLine.Position().y, 0});
    Mesh(finishPaint, MeshRenderer::Kind::Box, {1, 0.02f, ToVec3(Member(finish, "size"), {2, 3, 14}).z}, white);
    auto barrier = Paint({0.9f, 0.2f, 0.15f, 1});
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& wall = Make(side < 0 ? "BarrierSouth" : "BarrierNorth", &path,
                                 {(from + to) * 0.5f, 0.5f, z + side * (width * 0.5f + 0.6f)});
        Mesh(wall, MeshRenderer::Kind::Box, {to - from, 1, 0.4f}, barrier);
        Solid(wall, {to - from, 1, 0.4f});
    }
    path.SetActive(false);
    m_game->RacePath = path.SelfRef();

    m_game->RacePlayerPos = Make("RacePlayerPos", &root, ToPose(Member(race, "playerStart"), kRideHeight)).SelfRef();
    Pose opponentStart = ToPose(Member(race, "opponentStart"), kRideHeight);
    m_game->RaceCarPosForAI = Make("RaceCarPosForAI", &root, opponentStart).SelfRef();
    m_game->AfterRacePos = Make("AfterRacePos", &root, ToPose(Member(race, "afterRace"), kRideHeight)).SelfRef();
    m_game->RouteToGoRaceCourt = Make("RouteToGoRaceCourt", &root, ToVec3(Member(race, "routeDestination"))).SelfRef();
    int c = 0;
    for (const auto& cam : List(race, "introCams"))
        m_game->RaceIntroCams.push_back(
            CameraObject("RaceIntroCam" + std::to_string(c++), &root, ToPose(cam), false).SelfRef());
    m_game->RaceFinishCam = CameraObject("RaceFinishCam", &root, ToPose(Member(race, "finishCam")), false).SelfRef();

    // The opponent: a computer-driven car painted like the racer who made the bet. It carries no "Cars" tag, so
    // only the player's car takes part in the game's contacts.
    SceneObject& opponent = Make("RaceOpponent", &root, opponentStart);
    auto& mesh = Mesh(opponent, MeshRenderer::Kind::CarBody, kCarBody, racerPaint(0));
    m_game->RaceCarMesh = mesh.SelfAs<MeshRenderer>();
    auto& body = opponent.Add<RigidBody>();
    body.Mass = 1200;
    body.IsKinematic = true;
    Solid(opponent, {1.8f, 0.8f, 4.2f}, {0, 0.15f, 0});
    opponent.Add<CarController>();
    auto& driver = opponent.Add<AiCarController>();
    SceneObject& route = Make("OpponentPath", &root);
    int w = 0;
    for (const auto& point : List(race, "opponentPath"))
        driver.Waypoints.push_back(
            Make("Waypoint" + std::to_string(w++), &route, GroundPoint(point) + Vec3{0, kRideHeight, 0}).SelfRef());
    driver.SetEnabled(false);
    m_game->EnemyCar = driver.SelfAs<AiCarController>();

    SceneObject& racers = Make("StreetRacers", &root);
    int r = 0;
    for (const auto& spot : List(race, "racers")) {
        std::string index = std::to_string(r++);
        SceneObject& racer = Make("StreetRacer" + index, &racers, ToPose(spot));
        Person(racer, {0.12f, 0.12f, 0.14f, 1}, "Enemy");
        SceneObject& car = Make("StreetRacerCar" + index, &racers, ToPose(Member(spot, "car"), kRideHeight));
        Mesh(car, MeshRenderer::Kind::CarBody, kCarBody, racerPaint(static_cast<int>(Number(spot, "matNum"))));
        Solid(car, {1.8f, 0.8f, 4.2f}, {0, 0.15f, 0});
    }
}

void GamePlayBuilder::BuildPlayer(const Json& city) {
    SceneObject& walker = Make("FPS_Character", nullptr, ToPose(Member(city, "walker")));
    walker.Tag = "Player";
    walker.Add<TriggerHandler>();
    auto& legs = walker.Add<Walker>();
    m_walkerMap = walker.Add<MinimapCamera>().SelfAs<MinimapCamera>();
    SceneObject& head = Make("Head", &walker);
    head.SetLocalPosition({0, 1.65f, 0});
    head.Add<Camera>();
    legs.Head = head.SelfRef();
    m_game->FPS_Character = walker.SelfRef();

    // The race sets the far clip of the camera two levels below the driving camera's object.
    SceneObject& chase = Make("VehicleCamera", nullptr, ToPose(Member(city, "vehicleCamera")));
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

void GamePlayBuilder::BuildSkiesAndIntro(const Json& city) {
    for (const auto& sky : List(city, "skies"))
        m_game->SkyBoxes.push_back(
            Material::Create(Text(sky, "name", "Sky"), ToColor(Member(sky, "top")), ToColor(Member(sky, "horizon"))));
    if (m_game->SkyBoxes.empty()) {
        m_log.Error("GamePlay: city.json has no skies; the play scene uses a plain daylight sky");
        m_game->SkyBoxes.push_back(Material::Create("Daylight", {0.3f, 0.55f, 0.95f, 1}, {0.8f, 0.88f, 1, 1}));
    }

    // The intro flies a camera over the city for as long as its timeline lasts.
    const Json& intro = Member(city, "intro");
    SceneObject& cutScene = Make("IntroCutScene", nullptr);
    float duration = Number(intro, "duration", 12);
    cutScene.Add<TimelinePlayer>().Duration = duration;
    SceneObject& camera = CameraObject("IntroCamera", &cutScene, ToPose(Member(intro, "camera")), true);
    auto& flight = camera.Add<Tween>();
    flight.MoveAxis = Tween::Axis::X;
    flight.EndValue = Number(intro, "cameraEndX", camera.Position().x + 300);
    flight.Duration = duration;
    flight.PlayOnStart = true;
    cutScene.SetActive(false);
    m_game->IntroCutScene = cutScene.SelfRef();
}

// Buyer templates: the spawner copies them next to the player's parked cars.
void GamePlayBuilder::BuildBuyers(const Json& buyers) {
    for (const auto& look : buyers) {
        SceneObject& buyer = m_scene.CreateTemplate(Text(look, "name", "Buyer"));
        Person(buyer, ToColor(Member(look, "color"), {0.3f, 0.3f, 0.35f, 1}), "Buyer");
        buyer.Add<selfDistruct>();
        // A buyer is sent to the height of a car's origin, which rides above the ground: the figure and its volume
        // stand that much lower, on the ground beside the car.
        for (SceneObject* part : buyer.Children())
            part->SetLocalPosition(part->LocalPosition() - Vec3{0, kRideHeight, 0});
        if (auto* volume = buyer.Get<Collider>()) volume->Center.y -= kRideHeight;
        m_game->Buyers.push_back(buyer.SelfRef());
    }
    if (m_game->Buyers.empty()) m_log.Error("GamePlay: city.json has no buyers; nobody will come to buy a car");
}

void GamePlayBuilder::BuildHud(const Json& hud) {
    const Json& styles = Member(hud, "styles");
    int order = 0;
    for (const auto& element : List(hud, "elements")) BuildElement(element, *m_hud, {0, 0, 1280, 720}, order++, styles);
}

// One HUD element and its children. Rects in hud.json are relative to the parent's; the UI model keeps them on the
// whole canvas.
void GamePlayBuilder::BuildElement(const Json& element, SceneObject& parent, ScreenRect parentRect, int order,
                                   const Json& styles) {
    std::string name = Text(element, "name");
    if (name.empty()) {
        m_log.Error("GamePlay: hud.json has an element without a name under " + parent.Path() + "; it is left out");
        return;
    }
    SceneObject& object = Named(Make(name, &parent));
    auto& ui = object.Add<UiElement>();
    const Json& r = Member(element, "rect");
    if (AllNumbers(r, 4))
        ui.Rect = {parentRect.x + r[0].get<float>(), parentRect.y + r[1].get<float>(), r[2].get<float>(),
                   r[3].get<float>()};
    else
        ui.Rect = parentRect;
    ui.Order = order;
    ui.Background = ToColor(Member(element, "bg"), ToColor(Member(styles, Text(element, "style")), {0, 0, 0, 0}));

    std::string kind = Text(element, "kind", "panel");
    auto label = [&](float size, UiText::Align align) -> UiText& {
        auto& text = object.Add<UiText>();
        text.Text = Text(element, "text");
        text.FontSize = Number(element, "size", size);
        text.TextColor = ToColor(Member(element, "color"), {1, 1, 1, 1});
        text.Alignment = ToAlign(Text(element, "align", align == UiText::Align::Left ? "left" : "center"));
        return text;
    };
    if (kind == "text") {
        label(22, UiText::Align::Center);
    } else if (kind == "button") {
        object.Add<UiButton>();
        label(22, UiText::Align::Center);
    } else if (kind == "slider") {
        auto& slider = object.Add<UiSlider>();
        slider.MinValue = Number(element, "min", 0);
        slider.MaxValue = Number(element, "max", 1);
        slider.Value = std::clamp(Number(element, "value", slider.MaxValue), slider.MinValue, slider.MaxValue);
    } else if (kind == "input") {
        auto& field = object.Add<UiInputField>();
        field.Placeholder = Text(element, "placeholder");
        field.CharacterLimit = static_cast<int>(Number(element, "limit", 0));
    } else if (kind == "minimap") {
        object.Add<MinimapRenderer>();
    } else if (kind != "panel") {
        m_log.Error("GamePlay: hud.json element " + name + " has the unknown kind \"" + kind + "\"; it is a panel");
    }
    if (!Flag(element, "active", true)) object.SetActive(false);

    for (const auto& bind : List(element, "bind"))
        m_bindings.push_back({&object, Text(bind, "target"), Text(bind, "op"), Text(bind, "arg")});
    for (const char* key : {"shows", "hides"}) {
        std::vector<std::string> names;
        for (const auto& n : List(element, key))
            if (n.is_string()) names.push_back(n.get<std::string>());
        if (!names.empty()) m_switching.push_back({&object, std::move(names), key[0] == 's'});
    }
    int childOrder = 0;
    for (const auto& child : List(element, "children")) BuildElement(child, object, ui.Rect, childOrder++, styles);
}

SceneObject* GamePlayBuilder::Find(std::string_view name, std::string_view wanted) {
    auto it = m_named.find(std::string(name));
    if (it != m_named.end()) return it->second;
    m_log.Error("GamePlay: hud.json has no element \"" + std::string(name) + "\" for " + std::string(wanted) +
                "; that part of the HUD is missing");
    return nullptr;
}

void GamePlayBuilder::WireHud(const Json& hud) {
    UI_Manager& ui = *m_ui;
    auto object = [&](const char* name) -> Ref<SceneObject> {
        SceneObject* o = Find(name, std::string("UI_Manager.") + name);
        return o ? o->SelfRef() : Ref<SceneObject>();
    };
    auto widget = [&]<class W>(const char* name, Ref<W>& field) {
        SceneObject* o = Find(name, std::string("UI_Manager.") + name);
        if (o) field = o->GetRef<W>();
        if (o && !field)
            m_log.Error("GamePlay: HUD element " + std::string(name) + " is not the widget UI_Manager needs");
    };
    ui.FPS_Canvas = object("FPS_Canvas");
    ui.VehicleCanvasObj = object("VehicleCanvasObj");
    ui.Fader = object("Fader");
    ui.BuyBarginPanel = object("BuyBarginPanel");
    ui.SaleBarginPanel = object("SaleBarginPanel");
    ui.purchaseUI = object("purchaseUI");
    ui.PausePanel = object("PausePanel");
    ui.ComputerScreen = object("ComputerScreen");
    ui.BarginPanel = object("BarginPanel");
    ui.BusRide = object("BusRide");
    ui.TravelingPanel = object("TravelingPanel");
    ui.LoadingPanel = object("LoadingPanel");
    ui.CommunicationPanel = object("CommunicationPanel");
    ui.NotEnoughCashPanel = object("NotEnoughCashPanel");
    ui.CutScenePanel = object("CutScenePanel");
    ui.BasePanel = object("BasePanel");
    ui.InstructionsPanel = object("InstructionsPanel");
    ui.SavePanel = object("SavePanel");
    ui.SaleAtHighPrice = object("SaleAtHighPrice");
    ui.ExceededAllowedPrice = object("ExceededAllowedPrice");
    ui.CarRepairUI = object("CarRepairUI");
    ui.CarWashUI = object("CarWashUI");
    ui.RaceUI = object("RaceUI");
    ui.Racestatus = object("Racestatus");
    ui.RaceLights = object("RaceLights");
    ui.GetACarFirst = object("GetACarFirst");
    ui.SetDestinationAfterCarPurchase = object("SetDestinationAfterCarPurchase");

    widget("timerText", ui.timerText);
    widget("Balance", ui.Balance);
    widget("CarName", ui.CarName);
    widget("CarModel", ui.CarModel);
    widget("CarYear", ui.CarYear);
    widget("CarPrice", ui.CarPrice);
    widget("CarPriceInCommunication", ui.CarPriceInCommunication);
    widget("RaceStatusTxt", ui.RaceStatusTxt);
    widget("RaceBetTxt", ui.RaceBetTxt);
    widget("ComputerScreenName", ui.ComputerScreenName);
    widget("ComputerScreenModel", ui.ComputerScreenModel);
    widget("ComputerScreenCarYear", ui.ComputerScreenCarYear);
    widget("ComputerScreenCarPrice", ui.ComputerScreenCarPrice);
    widget("ComputerScreenTextBWEdit", ui.ComputerScreenTextBWEdit);
    widget("CountDown", ui.CountDown);

    widget("VolumeSlider", ui.VolumeSlider);
    widget("ShiftToFpsBtnInVehicle", ui.ShiftToFpsBtnInVehicle);
    widget("purchaseButton", ui.purchaseButton);
    widget("SaleButton", ui.SaleButton);
    widget("TestDriveBtn", ui.TestDriveBtn);
    widget("DoorBtn", ui.DoorBtn);
    widget("ComputerBtn", ui.ComputerBtn);
    widget("ChangePriceOnPCBtn", ui.ChangePriceOnPCBtn);
    widget("NextInInventoryBtn", ui.NextInInventoryBtn);
    widget("PreviousInInventoryBtn", ui.PreviousInInventoryBtn);
    widget("GoToOfficeBtn", ui.GoToOfficeBtn);
    widget("BarginBtn", ui.BarginBtn);
    widget("PaintBtn", ui.PaintBtn);
    widget("CarWashBtn", ui.CarWashBtn);
    widget("RepairCarBtn", ui.RepairCarBtn);
    widget("ChatBtn", ui.ChatBtn);
    widget("TurnToFPSBtn", ui.TurnToFPSBtn);
    widget("skipCutSceneBtn", ui.skipCutSceneBtn);
    widget("PriceEditor", ui.PriceEditor);
    widget("BuyBarginField", ui.BuyBarginField);
    widget("SaleBarginField", ui.SaleBarginField);

    const Json& lists = Member(hud, "lists");
    auto names = [&](const char* field) {
        std::vector<std::string> out;
        for (const auto& n : List(lists, field))
            if (n.is_string()) out.push_back(n.get<std::string>());
        return out;
    };
    for (const auto& n : names("Panels"))
        if (auto* o = Find(n, "UI_Manager.Panels")) ui.Panels.push_back(o->SelfRef());
    for (const auto& n : names("TravelPanels"))
        if (auto* o = Find(n, "UI_Manager.TravelPanels")) ui.TravelPanels.push_back(o->SelfRef());
    for (const auto& n : names("userTextBox"))
        if (auto* o = Find(n, "UI_Manager.userTextBox")) ui.userTextBox.push_back(o->GetRef<UiText>());
    for (const auto& n : names("sellerTextBox"))
        if (auto* o = Find(n, "UI_Manager.sellerTextBox")) ui.sellerTextBox.push_back(o->GetRef<UiText>());
    if (ui.TravelPanels.size() < 4)
        m_log.Error("GamePlay: UI_Manager.TravelPanels needs at least 4 entries: add them in hud.json");
    if (ui.userTextBox.size() < 4 || ui.sellerTextBox.size() < 4)
        m_log.Error("GamePlay: the chat needs at least 4 rows in userTextBox and sellerTextBox: add them in hud.json");

    if (SceneObject* minimap = Find("MiniMap", "GameManager.MiniMap")) {
        if (auto* renderer = minimap->Get<MinimapRenderer>()) {
            renderer->Show(m_walkerMap);
            m_game->MiniMap = renderer->SelfAs<MinimapRenderer>();
        }
    }
    // The money shown after a sale goes by itself; the not-enough-cash notice is closed by its own button.
    if (SceneObject* emoji = Find("MoneyEmoji", "CarInventory.MoneyEmoji")) {
        m_inventory->MoneyEmoji = emoji->SelfRef();
        emoji->Add<selfTurnOff>();
    }
    if (SceneObject* notice = Find("NotEnoughCashPanel", "the not-enough-cash notice's HideObject"))
        notice->Add<HideObject>();
}

// A control bound to an operation the game does not have yet (a later part of the game) is left unbound and
// starts working once the operation exists. Every button clicks through the audio manager that lives on.
void GamePlayBuilder::WireControls() {
    for (const auto& b : m_bindings) {
        Ref<Component> target;
        if (b.target == "AudioManager") {
            if (auto* button = b.control->Get<UiButton>())
                button->Listeners.push_back([op = b.operation, arg = b.argument] {
                    if (auto* audio = AudioManager::Instance.Get()) CallOperation(*audio, op, arg);
                });
            continue;
        }
        Component* component = nullptr;
        if (auto colon = b.target.find(':'); colon != std::string::npos) {
            // "Element:Type" names a component of one HUD element, such as the HideObject of a notice.
            auto element = m_named.find(b.target.substr(0, colon));
            if (element != m_named.end()) component = element->second->GetByTypeName(b.target.substr(colon + 1));
        } else {
            auto it = m_managers.find(b.target);
            component = it != m_managers.end() ? it->second : m_scene.FindComponentByTypeName(b.target);
        }
        if (!component || !component->Type().Operation(b.operation)) continue;
        if (auto* button = b.control->Get<UiButton>()) {
            button->Bind(*component, b.operation, b.argument);
        } else if (auto* slider = b.control->Get<UiSlider>()) {
            slider->OnValueChanged.push_back([ref = component->SelfRef(), op = b.operation, arg = b.argument](float) {
                if (auto* c = ref.Get()) CallOperation(*c, op, arg);
            });
        }
    }
    for (const auto& s : m_switching) {
        auto* button = s.control->Get<UiButton>();
        if (!button) continue;
        for (const auto& name : s.names) {
            SceneObject* target = Find(name, s.control->Name + (s.show ? " (shows)" : " (hides)"));
            if (!target) continue;
            button->Listeners.push_back([ref = target->SelfRef(), shown = s.show] {
                if (auto* o = ref.Get()) o->SetActive(shown);
            });
        }
    }
    for (auto& [name, object] : m_named)
        if (auto* button = object->Get<UiButton>())
            button->Listeners.push_back([] {
                if (auto* audio = AudioManager::Instance.Get()) audio->PlayButtonClick();
            });
}

}  // namespace

void BuildGamePlayFrom(Scene& scene, const std::filesystem::path& assetsDir) {
    GamePlayBuilder(scene, assetsDir).Build();
}

void BuildGamePlay(Scene& scene) {
    BuildGamePlayFrom(scene, CARLOT_ASSETS_DIR);
}

}  // namespace carlot
