#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "app/gameplay/GamePlayBuilder.h"
#include "platform/core/Log.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/physics/Collider.h"
#include "platform/visuals/ModelLook.h"
#include "world/GameManager.h"
#include "world/Locations.h"

namespace carlot {

void GamePlayBuilder::BuildGround(const JsonValue& city) {
    const JsonValue ground = city["ground"];
    Vec3 center = GroundPointOf(ground["center"]);
    Vec3 extent = GroundPointOf(ground["size"], {600, 0, 600});
    Vec3 size{extent.x, 1, extent.z};
    SceneObject& object = Make("Ground", m_city, center + Vec3{0, -0.5f, 0});
    Solid(object, size);
    // Seen as tiles, so that the renderer can tell the near ground, which takes the shadows, from the far. Their
    // inner edges fall on whole metres: neighbours meet at the very same points, and no crack shows between them.
    auto edges = [](float extent) {
        constexpr float kTile = 80;
        const int count = std::max(1, static_cast<int>(std::lround(extent / kTile)));
        std::vector<float> at{-extent * 0.5f};
        for (int i = 1; i < count; ++i)
            at.push_back(std::round(-extent * 0.5f + extent * static_cast<float>(i) / count));
        at.push_back(extent * 0.5f);
        return at;
    };
    const auto paint = Paint(ColorOf(ground["color"], {0.35f, 0.5f, 0.3f, 1}));
    const std::vector<float> xs = edges(size.x), zs = edges(size.z);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            SceneObject& tile =
                Make("GroundTile", &object,
                     object.Position() + Vec3{(xs[i] + xs[i + 1]) * 0.5f, 0, (zs[j] + zs[j + 1]) * 0.5f});
            Mesh(tile, MeshRenderer::Kind::Box, {xs[i + 1] - xs[i], size.y, zs[j + 1] - zs[j]}, paint);
        }
}

// A wall all round the city, inside the ground's edge, that neither a car nor the walker gets over: nobody drives
// off the world. It is solid and seen from the street and on the minimap, with a red band along its top.
void GamePlayBuilder::BuildBoundary(const JsonValue& boundary) {
    if (!boundary.Exists()) boundary.Problem("is missing: the city has no wall round it");
    Vec3 low = GroundPointOf(boundary["min"], {-300, 0, -300});
    Vec3 high = GroundPointOf(boundary["max"], {300, 0, 300});
    float height = boundary["height"].Float(3);
    float thickness = boundary["thickness"].Float(2);
    auto concrete = Paint(ColorOf(boundary["color"], {0.85f, 0.85f, 0.82f, 1}));
    auto band = Paint(ColorOf(boundary["stripe"], {0.8f, 0.15f, 0.12f, 1}));
    SceneObject& root = Make("Boundary", m_city);
    Vec3 middle = (low + high) * 0.5f;
    Vec3 extent = high - low;
    const struct {
        const char* name;
        Vec3 center;
        Vec3 size;
    } walls[] = {
        {"North", {middle.x, 0, high.z}, {extent.x + thickness, height, thickness}},
        {"South", {middle.x, 0, low.z}, {extent.x + thickness, height, thickness}},
        {"East", {high.x, 0, middle.z}, {thickness, height, extent.z + thickness}},
        {"West", {low.x, 0, middle.z}, {thickness, height, extent.z + thickness}},
    };
    for (const auto& w : walls) {
        SceneObject& wall = Make(std::string("Boundary") + w.name, &root, w.center + Vec3{0, height * 0.5f, 0});
        Mesh(wall, MeshRenderer::Kind::Box, w.size, concrete);
        Solid(wall, w.size);
        auto& panels = wall.Add<ModelLook>();
        panels.Model = "fence";
        panels.Parameters = {1};  // concrete panels between pillars
        SceneObject& top = Make("Band", &wall);
        top.SetLocalPosition({0, height * 0.5f - 0.18f, 0});  // its top just over the wall's, never flickering
        Mesh(top, MeshRenderer::Kind::Box, w.size + Vec3{0.04f, -height + 0.4f, 0.04f}, band);
    }
}

// Each road is a strip of asphalt between two waypoints, with its markings, kerbs and pavements: where roads meet
// or turn, the markings and kerbs stop at the crossing road's edge and the roads running north and south keep the
// pavement round the corners.
void GamePlayBuilder::BuildRoads(const JsonValue& roads) {
    SceneObject& object = Make("Roads", m_city);
    auto& graph = object.Add<RoadGraph>();
    m_roads = graph.SelfAs<RoadGraph>();
    float width = roads["width"].Float(12);
    m_roadWidth = width;
    float pavement = roads["pavement"].Float(3);
    auto surface = Paint(ColorOf(roads["color"], {0.2f, 0.2f, 0.22f, 1}));
    std::map<std::string, int, std::less<>> index;
    const JsonValue waypoints = roads["waypoints"];
    if (!waypoints.Exists()) waypoints.Problem("is missing");
    if (waypoints.Expect(JsonValue::Kind::Object))
        for (const auto& name : waypoints.MemberNames())
            index[name] = graph.AddWaypoint(RequiredGroundPoint(waypoints[name]));
    std::vector<std::pair<int, int>> built;
    for (const auto& road : ListOf(roads["roads"])) {
        auto end = [&](std::size_t i) {
            return road.IsList() && road.Size() == 2 && road[i].IsText() ? index.find(road[i].Text()) : index.end();
        };
        auto from = end(0), to = end(1);
        if (from == index.end() || to == index.end()) {
            m_log.Error("GamePlay: city.json has a road " + road.Dump() + " between unknown waypoints; it is left out");
            continue;
        }
        if (graph.AddRoad(from->second, to->second)) built.emplace_back(from->second, to->second);
    }
    // Tracks lead from a road through the gate of a fenced place (the junk yard) into it: routes follow them, so a
    // route from inside leaves by the gate, but they are not laid with asphalt.
    for (const auto& track : ListOf(roads["tracks"])) {
        auto end = [&](std::size_t i) {
            return track.IsList() && track.Size() == 2 && track[i].IsText() ? index.find(track[i].Text()) : index.end();
        };
        auto from = end(0), to = end(1);
        if (from == index.end() || to == index.end()) {
            m_log.Error("GamePlay: city.json has a track " + track.Dump() +
                        " between unknown waypoints; it is left out");
            continue;
        }
        graph.AddRoad(from->second, to->second);
    }
    // A waypoint is a junction where roads cross, meet or turn; one where a road only goes straight on is not.
    auto direction = [&](int at, int other) {
        Vec3 d = graph.Waypoints()[static_cast<std::size_t>(other)] - graph.Waypoints()[static_cast<std::size_t>(at)];
        return Vec3{d.x, 0, d.z}.Normalized();
    };
    auto junction = [&](int at) {
        std::vector<Vec3> ways;
        for (const auto& [a, b] : built)
            if (a == at || b == at) ways.push_back(direction(at, a == at ? b : a));
        return ways.size() > 2 || (ways.size() == 2 && Vec3::Dot(ways[0], ways[1]) > -0.99f);
    };
    int count = 0;
    for (const auto& [from, to] : built) {
        Vec3 a = graph.Waypoints()[static_cast<std::size_t>(from)];
        Vec3 b = graph.Waypoints()[static_cast<std::size_t>(to)];
        Vec3 along = b - a;
        float yaw = std::atan2(along.x, along.z) * 57.29578f;
        SceneObject& strip =
            Make("Road" + std::to_string(count++), &object, (a + b) * 0.5f + Vec3{0, 0.01f, 0}, Quat::Euler(0, yaw, 0));
        Mesh(strip, MeshRenderer::Kind::Box, {width, 0.02f, along.Length() + width}, surface);
        auto& look = strip.Add<ModelLook>();
        look.Model = "road";
        look.Parameters = {junction(from) ? 1.0f : 0.0f, junction(to) ? 1.0f : 0.0f, pavement,
                           std::abs(along.z) >= std::abs(along.x) ? 1.0f : 0.0f};
        m_streets.push_back({a, b});
    }
}

// Buildings are solid boxes; one with a "style" is drawn with its faces (windows, doors, a roof), its "facade"
// numbers, and its "glass", "trim" and "roof" colours.
void GamePlayBuilder::BuildBuildings(const JsonValue& buildings) {
    SceneObject& town = Make("Buildings", m_city);
    for (const auto& b : ListOf(buildings)) {
        Vec3 size = Vec3Of(b["size"], {4, 4, 4});
        SceneObject& building =
            Make(b["name"].Text("Building"), &town, RequiredVec3(b["pos"]), Quat::Euler(0, b["yaw"].Float(), 0));
        auto& mesh = Mesh(building, MeshRenderer::Kind::Box, size, Paint(ColorOf(b["color"])));
        Solid(building, size);
        std::string style = b["style"].Text();
        if (style.empty()) continue;
        auto& look = building.Add<ModelLook>();
        look.Model = style;
        for (const auto& number : ListOf(b["facade"])) look.Parameters.push_back(number.Float());
        const char* slots[] = {"glass", "trim", "roof"};
        for (const char* slot : slots) mesh.Materials.push_back(b[slot].Exists() ? Paint(ColorOf(b[slot])) : nullptr);
    }
}

// Each location's arrival spot goes into the FPS_Positons entry the game's table gives its name, whatever the order
// city.json lists them in.
void GamePlayBuilder::BuildLocations(const JsonValue& locationList) {
    SceneObject& root = Make("Locations", m_city);
    const std::vector<JsonValue> locations = ListOf(locationList);
    m_game->FPS_Positons.assign(Locations::All.size(), {});
    auto shelter = Paint({0.2f, 0.5f, 0.75f, 1});
    for (const auto& location : locations) {
        std::string name = location["name"].Text("Location");
        SceneObject& place = Make(name, &root);
        SceneObject& arrival = Make("Arrival", &place, PoseOf(location["arrival"]));
        const Locations::Place* known = Locations::Named(name);
        if (!known)
            m_log.Error("GamePlay: city.json's location \"" + name + "\" is none of the game's (" +
                        Locations::NameList() + "): it gets a bus stop but nobody arrives there");
        else if (m_game->FPS_Positons[known->arrivalSpot])
            m_log.Error("GamePlay: city.json lists the location \"" + name + "\" twice: the first one is used");
        else
            m_game->FPS_Positons[known->arrivalSpot] = arrival.SelfRef();
        Pose stop = PoseOf(location["busStop"]);
        SceneObject& busStop = Make("BusStop", &place, stop);
        // The zone reaches out over the pavement in front of the shelter, on the road's side, where a player walks in.
        Zone(busStop, "BusStop", {5, 2, 4}, {0, 1.15f, -0.6f});
        MapMark(GroundMark(busStop, kWalkerMark), MinimapItem::Kind::BusStop, kBusStopIcon, "Bus stop");
        SceneObject& roof = Make("Shelter", &busStop);
        roof.SetLocalPosition({0, 1.33f, 0.9f});
        Mesh(roof, MeshRenderer::Kind::Box, {3.4f, 2.66f, 1.6f}, shelter);
        roof.Add<ModelLook>().Model = "shelter";
        // Solid at the back, the sides and the roof, open to the road: nobody walks or drives through its panes,
        // and the zone in front is still walked into from the pavement.
        constexpr float kPane = 0.16f;
        const struct {
            const char* name;
            Vec3 center;  ///< from the shelter's middle
            Vec3 size;
        } panes[] = {
            {"ShelterBack", {0, 0, 0.8f - kPane * 0.5f}, {3.4f, 2.66f, kPane}},
            {"ShelterLeft", {-1.7f + kPane * 0.5f, 0, 0}, {kPane, 2.66f, 1.6f}},
            {"ShelterRight", {1.7f - kPane * 0.5f, 0, 0}, {kPane, 2.66f, 1.6f}},
            {"ShelterRoof", {0, 1.33f - kPane * 0.5f, 0}, {3.4f, kPane, 1.6f}},
        };
        for (const auto& pane : panes) {
            SceneObject& solid = Make(pane.name, &roof);
            solid.SetLocalPosition(pane.center);
            Solid(solid, pane.size);
        }
        SceneObject& sign = Make("Sign", &busStop);
        sign.SetLocalPosition({1.9f, 1.3f, 0});
        Mesh(sign, MeshRenderer::Kind::Cylinder, {0.12f, 2.6f, 0.12f}, shelter);
        sign.Add<ModelLook>().Model = "busstop";
    }
    std::string missing;
    for (const Locations::Place& known : Locations::All)
        if (!m_game->FPS_Positons[known.arrivalSpot])
            missing += (missing.empty() ? "" : ", ") + std::string(known.name);
    if (!missing.empty())
        m_log.Error("GamePlay: city.json has no location " + missing +
                    ": the walker arriving there stays where the scene put it");
}

}  // namespace carlot
