#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "app/gameplay/GamePlayBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/visuals/ModelLook.h"

namespace carlot {

namespace {

// The ground a collider stands on, as a box seen from above: what a lamp or a tree must keep clear of.
struct Footprint {
    float x0, z0, x1, z1;
    bool Near(float x, float z, float margin) const {
        return x > x0 - margin && x < x1 + margin && z > z0 - margin && z < z1 + margin;
    }
};

std::vector<Footprint> FootprintsOf(const Scene& scene) {
    std::vector<Footprint> found;
    for (const Collider* collider : scene.FindComponents<Collider>(true)) {
        const SceneObject& object = collider->Owner();
        Vec3 half = collider->Shape == Collider::Kind::Box
                        ? collider->Size * 0.5f
                        : Vec3{collider->Radius, std::max(collider->Height * 0.5f, collider->Radius), collider->Radius};
        Quat rotation = object.Rotation();
        Vec3 center = object.Position() + rotation.Rotate(collider->Center);
        Vec3 reach{0, 0, 0};
        for (Vec3 axis : {Vec3{half.x, 0, 0}, Vec3{0, half.y, 0}, Vec3{0, 0, half.z}}) {
            Vec3 turned = rotation.Rotate(axis);
            reach = reach + Vec3{std::abs(turned.x), std::abs(turned.y), std::abs(turned.z)};
        }
        if (center.y + reach.y < 0.2f) continue;  // the ground itself, and what lies flat on it
        found.push_back({center.x - reach.x, center.z - reach.z, center.x + reach.x, center.z + reach.z});
    }
    return found;
}

// Things given `stride` numbers each, x and z first, sorted into the squares of the city they stand in, in a steady
// order (so a scene built again finds the same models).
std::vector<std::vector<float>> InSquares(const std::vector<float>& things, std::size_t stride) {
    constexpr float kSquare = 80;  ///< metres a side
    std::map<std::pair<int, int>, std::vector<float>> squares;
    for (std::size_t i = 0; i + stride <= things.size(); i += stride) {
        const std::pair<int, int> at{static_cast<int>(std::floor(things[i] / kSquare)),
                                     static_cast<int>(std::floor(things[i + 1] / kSquare))};
        auto& square = squares[at];
        square.insert(square.end(), things.begin() + static_cast<std::ptrdiff_t>(i),
                      things.begin() + static_cast<std::ptrdiff_t>(i + stride));
    }
    std::vector<std::vector<float>> found;
    for (auto& [at, square] : squares) found.push_back(std::move(square));
    return found;
}

}  // namespace

// Lamps along both sides of every road, lighting it from the pavement, and trees on the verges behind them, kept
// clear of everything that stands in the city (buildings, cars, people, the zones where the player does something)
// and of the junctions. They are only seen: nothing bumps into them. city.json's "trees" adds trees of its own
// ({"at": [x, z], "height": metres, "pointed": true for a fir}), and its "streets" the spacing of both.
void GamePlayBuilder::BuildStreetFurniture(const JsonValue& city) {
    const JsonValue streets = city["streets"];
    const float lampSpacing = std::max(streets["lampSpacing"].Float(34), 8.0f);
    const float treeSpacing = std::max(streets["treeSpacing"].Float(26), 6.0f);
    const float pavement = city["roads"]["pavement"].Float(3);
    std::vector<Footprint> keepOut = FootprintsOf(m_scene);
    const JsonValue strip = city["race"]["strip"];
    if (strip.Exists()) {  // the drag strip runs down a road: nothing may stand at its edges
        float half = strip["width"].Float(14) * 0.5f + 1.5f, z = strip["z"].Float(-200);
        keepOut.push_back({strip["from"].Float(-200), z - half, strip["to"].Float(200), z + half});
    }
    auto free = [&](float x, float z, float margin) {
        return std::none_of(keepOut.begin(), keepOut.end(), [&](const Footprint& f) { return f.Near(x, z, margin); });
    };
    std::vector<Vec3> junctions;
    for (const auto& [a, b] : m_streets) junctions.insert(junctions.end(), {a, b});
    auto nearJunction = [&](Vec3 p, float reach) {
        return std::any_of(junctions.begin(), junctions.end(),
                           [&](Vec3 j) { return std::hypot(p.x - j.x, p.z - j.z) < reach; });
    };

    std::vector<float> lamps, trees;
    const float half = m_roadWidth * 0.5f;
    for (const auto& [a, b] : m_streets) {
        Vec3 along{b.x - a.x, 0, b.z - a.z};
        float length = along.Length();
        if (length < 1) continue;
        Vec3 forward = along / length, right{forward.z, 0, -forward.x};
        float yaw = std::atan2(forward.x, forward.z) * 57.29578f;
        for (float side : {-1.0f, 1.0f}) {
            // Lamps on alternate sides, half a spacing apart, facing the road.
            for (float t = side > 0 ? lampSpacing * 0.5f : lampSpacing; t < length; t += lampSpacing) {
                Vec3 p = a + forward * t + right * (side * (half + 0.7f));
                if (nearJunction(p, half + pavement + 2) || !free(p.x, p.z, 1.2f)) continue;
                lamps.insert(lamps.end(), {p.x, p.z, yaw - side * 90});
            }
            for (float t = treeSpacing * 0.5f; t < length; t += treeSpacing) {
                Vec3 p = a + forward * t + right * (side * (half + pavement + 2.4f));
                if (nearJunction(p, half + pavement + 4) || !free(p.x, p.z, 3.2f)) continue;
                float height = 5.5f + 2.5f * std::abs(std::sin(p.x * 0.37f + p.z * 0.91f));
                trees.insert(trees.end(), {p.x, p.z, height, std::fmod(std::abs(p.x + p.z), 5.0f) < 1 ? 1.0f : 0.0f});
            }
        }
    }
    for (const auto& tree : ListOf(city["trees"])) {
        Vec3 at = RequiredGroundPoint(tree["at"]);
        float height = std::clamp(tree["height"].Float(7), 2.0f, 20.0f);
        if (!free(at.x, at.z, 1.5f)) {
            tree.Problem("stands in a building or a place the player uses; it is left out");
            continue;
        }
        trees.insert(trees.end(), {at.x, at.z, height, tree["pointed"].Bool(false) ? 1.0f : 0.0f});
    }

    // Each row keeps the whole list of where its things stand; it is drawn in a few pieces, one for each square
    // of the city, so that the renderer leaves out the squares out of view or out of the sun's view of it.
    SceneObject& root = Make("Streets", m_city);
    Vec3 reach{700, 16, 700};  // each piece's box holds the whole city: the renderer judges it by its model's bounds
    auto row = [&](const char* name, const char* model, std::vector<float> things, std::size_t stride, Color color) {
        SceneObject& whole = Make(name, &root);
        auto& list = whole.Add<ModelLook>();
        list.Model = model;
        list.Parameters = std::move(things);
        for (auto& square : InSquares(list.Parameters, stride)) {
            SceneObject& piece = Make(name, &whole);
            Mesh(piece, MeshRenderer::Kind::Box, reach, Paint(color));
            auto& look = piece.Add<ModelLook>();
            look.Model = model;
            look.Parameters = std::move(square);
        }
    };
    row("StreetLamps", "lamps", std::move(lamps), 3, {0.25f, 0.28f, 0.3f, 1});
    row("Trees", "trees", std::move(trees), 4, {0.27f, 0.5f, 0.22f, 1});
}

}  // namespace carlot
