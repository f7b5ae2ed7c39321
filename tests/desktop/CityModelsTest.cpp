#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "desktop/ModelLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/visuals/CarLook.h"
#include "platform/visuals/FigureLook.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/ModelLook.h"
#include "tests/desktop/MeshChecks.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

// Each model of the city, near and far, turns its faces out and stays near the box it is given.
TEST(CityModels, EveryModelBuildsInItsBox) {
    const struct {
        const char* name;
        std::vector<float> parameters;
        Vec3 size;
        Vec3 beyond;  ///< how far past its box the model may reach (roofs, posts, arms)
    } cases[] = {
        {"house", {}, {18, 7, 14}, {0.8f, 0.5f, 1.5f}},
        {"block", {}, {30, 30, 20}, {0.2f, 2.3f, 0.2f}},
        {"hall", {}, {120, 6, 16}, {0.8f, 0.5f, 0.8f}},
        {"shed", {}, {16, 5, 10}, {0.5f, 0.5f, 0.8f}},
        {"stand", {}, {120, 6, 10}, {1, 1.7f, 0.5f}},
        {"wall", {1.0f, 2.1f, 1.8f, 3.6f}, {24, 5, 0.4f}, {0.2f, 0.05f, 0.1f}},
        {"roof", {}, {50.4f, 0.3f, 20.4f}, {0.1f, 1.2f, 0.1f}},
        {"gantry", {6}, {1, 1, 16}, {0.3f, 6, 0.5f}},
        {"fence", {0}, {140, 3, 0.3f}, {0.2f, 0.2f, 0.2f}},
        {"fence", {1}, {2, 3, 530}, {0.3f, 0.2f, 0.3f}},
        {"scrap", {}, {10, 2.4f, 8}, {0.5f, 0.1f, 1.5f}},
        {"road", {1, 0, 3, 1}, {12, 0.02f, 172}, {3.1f, 0.1f, 0}},
        {"lot", {-2.3f, 2.3f}, {8, 0.02f, 6.6f}, {0, 0.01f, 0}},
        {"shelter", {}, {3.4f, 2.66f, 1.6f}, {0.2f, 0.01f, 0.2f}},
        {"busstop", {}, {0.12f, 2.6f, 0.12f}, {0.3f, 0.01f, 0.1f}},
        {"washbrush", {}, {0.8f, 2.4f, 0.8f}, {0.05f, 0.6f, 0.05f}},
        {"washgantry", {4.8f}, {0.8f, 2.4f, 0.8f}, {5.8f, 2, 0.1f}},
        {"washrails", {}, {6.6f, 0.08f, 10}, {0.2f, 0.05f, 0}},
        {"spray", {}, {4, 0.3f, 6}, {0, 3.3f, 0.1f}},
        {"lift", {2.3f}, {2.4f, 0.15f, 1.2f}, {0.1f, 2.4f, 0.1f}},
        {"liftpit", {}, {2.7f, 0.02f, 1.5f}, {0.1f, 0.02f, 0.1f}},
        {"paintbooth", {}, {8.6f, 3.6f, 8.4f}, {0.3f, 1.8f, 0.2f}},
        {"toolchest", {}, {1.2f, 1.1f, 0.5f}, {0, 0, 0.05f}},
        {"tyres", {}, {0.7f, 1.2f, 0.7f}, {0.05f, 0.02f, 0}},
    };
    for (const auto& c : cases)
        for (bool near : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (near ? " near" : " far"));
            auto model = ModelLibrary::Build(c.name, c.parameters, c.size, near);
            ASSERT_TRUE(model);
            EXPECT_GT(VerticesOf(*model), 0u);
            EXPECT_EQ(FacesTurnedAway(*model), "");
            Bounds b = BoundsOf(*model);
            Vec3 half = c.size * 0.5f + c.beyond + Vec3{0.01f, 0.01f, 0.01f};
            EXPECT_GE(b.low.x, -half.x);
            EXPECT_LE(b.high.x, half.x);
            EXPECT_GE(b.low.y, -half.y);
            EXPECT_LE(b.high.y, half.y);
            EXPECT_GE(b.low.z, -half.z);
            EXPECT_LE(b.high.z, half.z);
        }
    EXPECT_FALSE(ModelLibrary::Build("castle", {}, {1, 1, 1}, true));
}

// Lamps and trees go where their numbers put them, on the ground, however many there are.
TEST(CityModels, LampsAndTreesStandWhereTheyAreListed) {
    const std::vector<float> lamps = {10, 20, 0, -30, 5, 90, 0, 0, 180};
    Bounds lit = BoundsOf(*ModelLibrary::Build("lamps", lamps, {1, 1, 1}, true));
    EXPECT_NEAR(lit.low.y, 0, 0.01f);
    EXPECT_NEAR(lit.low.x, -30.1f, 0.1f);
    EXPECT_GT(lit.high.x, 10);
    const std::vector<float> trees = {0, 0, 8, 0, 50, -40, 5, 1};
    Bounds wood = BoundsOf(*ModelLibrary::Build("trees", trees, {1, 1, 1}, true));
    EXPECT_NEAR(wood.high.y, 8, 0.5f);
    EXPECT_LT(wood.low.z, -40);
    EXPECT_GT(wood.high.x, 50);
}

// What the play scene asks the renderer for, it has: a model for every ModelLook, a modelled body with its look
// for every car, a figure that knows when it talks for every person.
TEST(CityModels, ThePlaySceneAsksOnlyForModelsThereAre) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    std::set<std::string> asked;
    for (const ModelLook* look : play.ActiveScene().FindComponents<ModelLook>(true)) {
        asked.insert(look->Model);
        EXPECT_TRUE(ModelLibrary::Knows(look->Model)) << look->Owner().Path() << " asks for " << look->Model;
        // A row of street furniture keeps its whole list and is drawn by its pieces.
        EXPECT_TRUE(look->Owner().Get<MeshRenderer>() || look->Owner().ChildCount()) << look->Owner().Path();
    }
    for (const char* expected : {"road", "lamps", "trees", "house", "block", "hall", "shelter", "washbrush", "lift",
                                 "paintbooth", "CarDirt", "CarDamage", "lot", "fence", "stand"})
        EXPECT_TRUE(asked.count(expected)) << expected;
    for (const MeshRenderer* mesh : play.ActiveScene().FindComponents<MeshRenderer>(true)) {
        const SceneObject& object = mesh->Owner();
        if (mesh->Shape == MeshRenderer::Kind::CarBody) {
            const auto* look = object.Get<CarLook>();
            ASSERT_TRUE(look) << object.Path();
            EXPECT_TRUE(CarShape::IsKind(look->Kind)) << object.Path();
            EXPECT_EQ(mesh->Size.z, look->Length) << object.Path();
        }
        if (mesh->Shape == MeshRenderer::Kind::Person) {
            const auto* figure = object.Get<FigureLook>();
            ASSERT_TRUE(figure) << object.Path();
            const SceneObject* person = object.Parent();
            if (person && person->ChildCount() && person->Child(0)->Name == "TalkMarker") {
                EXPECT_EQ(figure->TalkingWhile.Get(), person->Child(0)) << object.Path();
            }
        }
    }
}

// The lamps and trees are drawn in pieces of one square of the city each, so that the renderer can leave out what
// is out of view; together the pieces hold the whole row, each thing once.
TEST(CityModels, StreetFurnitureIsDrawnInSquares) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    for (const auto& [name, stride] : {std::pair{"StreetLamps", 3u}, std::pair{"Trees", 4u}}) {
        SCOPED_TRACE(name);
        const SceneObject* row = play.ActiveScene().Find(name);
        ASSERT_TRUE(row);
        auto things = [&](const std::vector<float>& list) {
            std::multiset<std::vector<float>> found;
            for (std::size_t i = 0; i + stride <= list.size(); i += stride)
                found.insert(std::vector<float>(list.begin() + static_cast<std::ptrdiff_t>(i),
                                                list.begin() + static_cast<std::ptrdiff_t>(i + stride)));
            return found;
        };
        std::multiset<std::vector<float>> drawn;
        for (const SceneObject* piece : row->Children()) {
            ASSERT_TRUE(piece->Get<MeshRenderer>());
            const auto& list = piece->Get<ModelLook>()->Parameters;
            float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
            for (const auto& thing : things(list)) {
                drawn.insert(thing);
                x0 = std::min(x0, thing[0]), x1 = std::max(x1, thing[0]);
                z0 = std::min(z0, thing[1]), z1 = std::max(z1, thing[1]);
            }
            EXPECT_LT(x1 - x0, 80.0f) << piece->Path();
            EXPECT_LT(z1 - z0, 80.0f) << piece->Path();
        }
        EXPECT_GT(row->ChildCount(), 4u);
        EXPECT_EQ(drawn, things(row->Get<ModelLook>()->Parameters));
    }
}

// The ground is seen as tiles that cover its solid box exactly, neighbours meeting at the very same edges: a gap of
// a rounding error would show the sky through the ground as specks.
TEST(CityModels, GroundTilesMeetWithoutGaps) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    const SceneObject* ground = play.ActiveScene().Find("Ground");
    ASSERT_TRUE(ground);
    ASSERT_TRUE(ground->Get<Collider>());
    ASSERT_GT(ground->ChildCount(), 1u);
    const Vec3 center = ground->Position(), half = ground->Get<Collider>()->Size * 0.5f;
    std::set<float> xEdges, zEdges;
    float area = 0;
    for (const SceneObject* tile : ground->Children()) {
        const auto* mesh = tile->Get<MeshRenderer>();
        ASSERT_TRUE(mesh);
        const Vec3 at = tile->Position(), size = mesh->Size;
        EXPECT_EQ(at.y, center.y);
        EXPECT_EQ(size.y, half.y * 2);
        xEdges.insert({at.x - size.x * 0.5f, at.x + size.x * 0.5f});
        zEdges.insert({at.z - size.z * 0.5f, at.z + size.z * 0.5f});
        area += size.x * size.z;
    }
    // Every tile's edges lie on one grid, so a tile's edge is its neighbour's, bit for bit.
    EXPECT_EQ((xEdges.size() - 1) * (zEdges.size() - 1), ground->ChildCount());
    EXPECT_EQ(*xEdges.begin(), center.x - half.x);
    EXPECT_EQ(*xEdges.rbegin(), center.x + half.x);
    EXPECT_EQ(*zEdges.begin(), center.z - half.z);
    EXPECT_EQ(*zEdges.rbegin(), center.z + half.z);
    EXPECT_FLOAT_EQ(area, half.x * half.z * 4);
}

}  // namespace carlot::testing
