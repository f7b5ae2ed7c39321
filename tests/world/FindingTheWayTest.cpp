/*
 * Checks that a player can find and reach the places of the city, using the geometry of the loaded
 * scene. One test walks the walker through the office door and back with real input and frames.
 * The other two run no frames: they measure trigger zones against the patches on the ground, and
 * judge signs by legibility and rays cast from the road. City starts a scene with the intro
 * already marked as seen, so play is ready at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/minimap/PlaceSign.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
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
        // The doorway's middle is at x -160. The slanting ways start 0.6 m to one side of it, and
        // their yaw turns the walker towards the other: a positive yaw leads from the west side to
        // greater x.
        float x;
        float yaw;
    } ways[] = {{"through the middle", -160, 0},
                {"near the west jamb", -160.55f, 0},
                {"near the east jamb", -159.5f, 0},
                {"slanting in from the west", -160.6f, 16},
                {"slanting in from the east", -159.4f, -16}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Each way gets its own scene, so a door opened on the way before does not help this one.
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
        // He stops at the door and turns only after it is opened, so a slanting way is straight up
        // to here and crosses the doorway at an angle.
        legs.SetInput(0, 0, false);
        ASSERT_TRUE(city.play.Hud().DoorBtn->Click());
        walker.SetRotation(Quat::Euler(0, way.yaw, 0));
        legs.SetInput(1, 0, false);
        // He walks towards greater z, from 80 outside to beyond 88 inside. If he catches on an
        // edge he does not get there, and the 4 s run out with -1.
        float inside = AdvanceUntil(
            city.play, [&] { return walker.Position().z > 88; }, 4);
        EXPECT_GE(inside, 0) << "stopped at z " << walker.Position().z << ", x " << walker.Position().x;
        // Adding 180 degrees to the same yaw sends him back along the line he came by. The forward
        // input is still held, so turning him is enough.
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
            // The volume's centre is given in the zone's own axes, so it is rotated before it is
            // added to the position.
            Vec3 middle = zone->Position() + zone->Rotation().Rotate(volume->Center);
            bool marked = false;
            for (const MeshRenderer* mark : marks) {
                const SceneObject& patch = mark->Owner();
                // Undoing the patch's rotation measures the offset along its own sides, whichever
                // way it is turned.
                Vec3 local = patch.Rotation().Inverse().Rotate(middle - patch.Position());
                // One fitting patch is enough. It has to lie low and flat, so that walls and roofs
                // do not count, be centred within 0.5 m of the zone and be as large: a zone 3 m
                // wide needs a patch of at least 2.99 m.
                marked |= mark->IsDrawn() && patch.Position().y < 0.2f && mark->Size.y <= 0.3f &&
                          std::fabs(local.x) < 0.5f && std::fabs(local.z) < 0.5f &&
                          mark->Size.x >= volume->Size.x - 0.01f && mark->Size.z >= volume->Size.z - 0.01f;
            }
            EXPECT_TRUE(marked) << "no patch on the ground under it";
        }
    }
    // The terms follow the order of `tags`: six bus stops, one computer, two doors and one of each
    // other kind. The count also catches a tag without objects, for which the inner loop would
    // check nothing. Adding a zone to the city means changing it here.
    EXPECT_EQ(zones, 6 + 1 + 2 + 1 + 1 + 1 + 1);
}

// Each location's name stands on a sign that is legible from the nearest street, with nothing solid in the way, and
// on the minimap; a sign written on one face only is not drawn from behind, and none from across the city.
TEST(FindingTheWay, EveryLocationHasASignReadFromTheStreetAndALabelOnTheMinimap) {
    City city;
    Scene& scene = city.play.ActiveScene();
    const RoadGraph& roads = *scene.FindComponent<RoadGraph>();
    auto& world = city.play.engine.Service<PhysicsWorld>();
    auto signs = scene.FindComponents<PlaceSign>();
    for (const char* name : {"Office", "Market Place", "Neighbourhood", "Auction House", "Race Course", "Junk Yard"}) {
        SCOPED_TRACE(name);
        int onMap = 0;
        bool readFromTheStreet = false;
        for (const PlaceSign* sign : signs) {
            if (sign->Text != name) continue;
            // A place may have several signs, but only one of them may put its name on the
            // minimap, so the labels are added up.
            onMap += sign->OnMinimap;
            Vec3 street = roads.NearestSpot(sign->Owner().Position())->Point;
            // The reader stands at eye height, 1.6 m up, on the road nearest the sign and 15 m to
            // either side along it. One spot and one face that can be read are enough.
            for (float along : {-15.0f, 0.0f, 15.0f}) {
                Vec3 eye = street + roads.NearestSpot(street)->Along * along + Vec3{0, 1.6f, 0};
                for (bool back : {false, true}) {
                    if (sign->Legibility(eye, back) < 0.5f) continue;
                    Vec3 toSign = sign->FaceCenter(back) - eye;
                    auto hit = world.Raycast(eye, toSign.Normalized(), toSign.Length());
                    // A hit in the last 0.3 m is taken as the sign itself. For a sign 20 m away, a
                    // hit at 19.8 m leaves it readable, while one at 12 m is something in the way.
                    readFromTheStreet |= !hit || hit->Distance > toSign.Length() - 0.3f;
                }
            }
            if (!sign->BothSides) {
                // Ten metres behind the sign is close enough to read by distance, so a legibility
                // of 0 comes from the side the reader is on.
                Vec3 behind = sign->Owner().Position() - sign->Owner().Forward() * 10;
                EXPECT_EQ(sign->Legibility(behind, false), 0);
            }
            EXPECT_EQ(sign->Legibility(sign->Owner().Position() + sign->Owner().Forward() * 400, false), 0);
        }
        EXPECT_TRUE(readFromTheStreet);
        EXPECT_EQ(onMap, 1) << "one label on the minimap";
    }
}

}  // namespace carlot::testing
