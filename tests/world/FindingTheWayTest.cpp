#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiButton.h"
#include "platform/vehicles/Walker.h"
#include "platform/visuals/MeshRenderer.h"
#include "tests/world/CityPlay.h"

namespace carlot::testing {

namespace {

constexpr float kStep = 1.0f / 60;

struct City {
    City() {
        play.MarkVisited();
        play.Start();
        play.TakeErrors();
    }
    PlayScene play;
};

}  // namespace

// From the street, through the open door, to the desk: the walker goes in by the doorway, straight or a little
// off its middle, without catching on its edges, and comes out again.
TEST(FindingTheWay, TheWalkerWalksThroughTheOfficeDoorway) {
    const struct {
        const char* way;
        float x;
        float yaw;
    } ways[] = {{"through the middle", -160, 0},
                {"near the west jamb", -160.55f, 0},
                {"near the east jamb", -159.5f, 0},
                {"slanting in from the west", -160.6f, 16},
                {"slanting in from the east", -159.4f, -16}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        City city;
        SceneObject& walker = city.play.Walker();
        auto& legs = *walker.Get<Walker>();
        walker.SetPose({way.x, 0, 80}, Quat::Euler(0, 0, 0));
        city.play.engine.Advance(0.3f);
        legs.SetInput(1, 0, false);
        ASSERT_GE(AdvanceUntil(
                      city.play, [&] { return On(city.play.Hud().DoorBtn); }, 3),
                  0)
            << "at the door";
        legs.SetInput(0, 0, false);
        ASSERT_TRUE(city.play.Hud().DoorBtn->Click());
        walker.SetRotation(Quat::Euler(0, way.yaw, 0));
        legs.SetInput(1, 0, false);
        float inside = AdvanceUntil(
            city.play, [&] { return walker.Position().z > 88; }, 4);
        EXPECT_GE(inside, 0) << "stopped at z " << walker.Position().z << ", x " << walker.Position().x;
        walker.SetRotation(Quat::Euler(0, 180 + way.yaw, 0));
        float outside = AdvanceUntil(
            city.play, [&] { return walker.Position().z < 82; }, 4);
        EXPECT_GE(outside, 0) << "stopped at z " << walker.Position().z << ", x " << walker.Position().x;
    }
}

// Every zone where the player starts something is at least 3 m across both ways, and marked by a patch on the
// ground that covers it.
TEST(FindingTheWay, TheZonesThatStartAnActionAreWideAndMarkedOnTheGround) {
    City city;
    Scene& scene = city.play.ActiveScene();
    const char* tags[] = {"BusStop", "Computer", "Door", "CarWash", "CarRepair", "PaintPlatform", "Office"};
    auto marks = scene.FindComponents<MeshRenderer>();
    int zones = 0;
    for (const char* tag : tags) {
        for (SceneObject* zone : scene.FindAllByTag(tag)) {
            SCOPED_TRACE(zone->Path());
            const Collider* volume = zone->Get<Collider>();
            ASSERT_TRUE(volume && volume->IsTrigger);
            ++zones;
            EXPECT_GE(volume->Size.x, 3.0f);
            EXPECT_GE(volume->Size.z, 3.0f);
            Vec3 middle = zone->Position() + zone->Rotation().Rotate(volume->Center);
            bool marked = false;
            for (const MeshRenderer* mark : marks) {
                const SceneObject& patch = mark->Owner();
                Vec3 local = patch.Rotation().Inverse().Rotate(middle - patch.Position());
                marked |= mark->IsDrawn() && patch.Position().y < 0.2f && mark->Size.y <= 0.3f &&
                          std::fabs(local.x) < 0.5f && std::fabs(local.z) < 0.5f &&
                          mark->Size.x >= volume->Size.x - 0.01f && mark->Size.z >= volume->Size.z - 0.01f;
            }
            EXPECT_TRUE(marked) << "no patch on the ground under it";
        }
    }
    EXPECT_EQ(zones, 6 + 1 + 2 + 1 + 1 + 1 + 1);
}

}  // namespace carlot::testing
