#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Scene.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/PlaceSign.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiButton.h"
#include "platform/vehicles/Walker.h"
#include "platform/visuals/MeshRenderer.h"
#include "tests/world/CityPlay.h"
#include "world/GameManager.h"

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

// A bus shelter is solid at the back and the sides, and open to the road: a ray at a walker's height from behind or
// beside it stops on the shelter, one from the pavement in front reaches its back pane from inside.
TEST(FindingTheWay, ABusShelterIsSolidExceptOnItsRoadSide) {
    City city;
    Scene& scene = city.play.ActiveScene();
    auto& world = city.play.engine.Service<PhysicsWorld>();
    auto stops = scene.FindAllByTag("BusStop");
    ASSERT_FALSE(stops.empty());
    for (SceneObject* stop : stops) {
        SCOPED_TRACE(stop->Path());
        const SceneObject* shelter = stop->FindChild("Shelter");
        ASSERT_TRUE(shelter);
        const Vec3 middle = shelter->Position();
        const struct {
            const char* side;
            Vec3 way;  ///< from the shelter's middle, in the stop's frame
        } sides[] = {{"behind", {0, 0, 1}}, {"left", {-1, 0, 0}}, {"right", {1, 0, 0}}, {"in front", {0, 0, -1}}};
        for (const auto& s : sides) {
            SCOPED_TRACE(s.side);
            Vec3 from = middle + stop->Rotation().Rotate(s.way) * 2.5f + Vec3{0, -0.3f, 0};
            Vec3 toMiddle = Vec3{middle.x, from.y, middle.z} - from;
            auto hit = world.Raycast(from, toMiddle.Normalized(), toMiddle.Length() + 0.8f);
            bool onShelter = hit && hit->Object && hit->Object->Parent() == shelter;
            if (std::string(s.side) == "in front") {
                ASSERT_TRUE(onShelter) << "the back pane is seen from the road";
                EXPECT_GT(hit->Distance, toMiddle.Length()) << "hit before the middle: the road side is closed";
            } else {
                EXPECT_TRUE(onShelter) << "walked through";
                EXPECT_LT(hit ? hit->Distance : 99, toMiddle.Length());
            }
        }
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

// The minimap marks what a player looks for, each kind with its own icon and a name for the legend: every bus stop
// over the pavement where its zone is, the office door in its doorway, each work bay with its letter, and the player's
// own cars while they stand somewhere (a car for sale has none; the one being driven is the player's arrow).
TEST(FindingTheWay, TheMinimapMarksTheStopsTheDoorTheBaysAndTheOwnedCars) {
    City city;
    OwnCars(city.play, {"Car01"});
    Scene& scene = city.play.ActiveScene();
    auto marksNear = [&](MinimapItem::Kind kind, Vec3 at, float within) {
        std::vector<const MinimapItem*> found;
        for (const MinimapItem* item : scene.FindComponents<MinimapItem>()) {
            Vec3 d = item->Owner().Position() - at;
            if (item->Icon == kind && item->Shown() && std::hypot(d.x, d.z) <= within) found.push_back(item);
        }
        return found;
    };
    const struct {
        const char* tag;
        MinimapItem::Kind kind;
        const char* legend;
        const char* label;
        float within;  ///< metres from the zone's middle
    } places[] = {
        {"BusStop", MinimapItem::Kind::BusStop, "Bus stop", "", 2},
        {"Door", MinimapItem::Kind::Door, "Office door", "", 3},
        {"PaintPlatform", MinimapItem::Kind::WorkBay, "Paint platform", "P", 2},
        {"CarWash", MinimapItem::Kind::WorkBay, "Car wash", "W", 2},
        {"CarRepair", MinimapItem::Kind::WorkBay, "Repair bay", "R", 2},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.tag);
        auto zones = scene.FindAllByTag(place.tag);
        ASSERT_FALSE(zones.empty());
        for (SceneObject* zone : zones) {
            const auto* volume = zone->Get<Collider>();
            auto marks =
                marksNear(place.kind, zone->Position() + zone->Rotation().Rotate(volume->Center), place.within);
            ASSERT_EQ(marks.size(), 1u) << zone->Name << " at " << zone->Position().x << ", " << zone->Position().z;
            EXPECT_EQ(marks[0]->Legend, place.legend);
            EXPECT_EQ(marks[0]->Label, place.label);
        }
    }

    SceneObject& owned = CarObject(city.play, "Car01");
    SceneObject& forSale = CarObject(city.play, "Car02");
    EXPECT_EQ(marksNear(MinimapItem::Kind::OwnedCar, owned.Position(), 0.1f).size(), 1u);
    EXPECT_TRUE(marksNear(MinimapItem::Kind::OwnedCar, forSale.Position(), 0.1f).empty());
    Highlight(city.play, owned);
    city.play.Game().RidePurchasedCar();
    EXPECT_TRUE(marksNear(MinimapItem::Kind::OwnedCar, owned.Position(), 0.1f).empty()) << "driven: the arrow";
    city.play.Game().TurnOnFPS();
    EXPECT_EQ(marksNear(MinimapItem::Kind::OwnedCar, owned.Position(), 0.1f).size(), 1u) << "left standing again";
}

}  // namespace carlot::testing

namespace carlot::testing {

// Each place where the walker does something is found from the pavement in front of it: a walker put a few metres
// out, facing it, walks straight towards it and gets its button before reaching it.
TEST(FindingTheWay, EachZoneTakesTheWalkerWalkingInFromThePavementInFront) {
    struct Approach {
        std::string what;
        Vec3 from;  ///< on the pavement in front
        Vec3 to;    ///< the thing itself
        std::function<bool(UI_Manager&)> offered;
    };
    std::vector<Approach> approaches;
    {
        City city;
        Scene& scene = city.play.ActiveScene();
        for (SceneObject* stop : scene.FindAllByTag("BusStop")) {
            // The shelter is open to the road: in front is where the road is.
            Vec3 at = stop->Position();
            Vec3 front = stop->Rotation().Rotate({0, 0, -1});
            approaches.push_back(
                {stop->Path(), at + front * 5.0f, at, [](UI_Manager& hud) { return On(hud.BusRide); }});
        }
        // The office door, from the street side, straight at the leaf.
        approaches.push_back(
            {"the office door", {-160, 0, 77}, {-160, 0, 85}, [](UI_Manager& hud) { return On(hud.DoorBtn); }});
        // A seller, from the pavement side of the car, as a player walks up to them.
        SceneObject& car = CarObject(city.play, "Car15");
        Vec3 seller = car.Child(0)->Position();
        Vec3 out = Vec3{seller.x - car.Position().x, 0, seller.z - car.Position().z}.Normalized();
        approaches.push_back(
            {"a seller", seller + out * 6.0f, seller, [](UI_Manager& hud) { return On(hud.BarginBtn); }});
    }
    for (const Approach& a : approaches) {
        SCOPED_TRACE(a.what);
        City city;
        SceneObject& walker = city.play.Walker();
        Vec3 way = Vec3{a.to.x - a.from.x, 0, a.to.z - a.from.z};
        float distance = way.Length();
        walker.SetPose({a.from.x, 0, a.from.z}, Quat::LookRotation(way.Normalized()));
        city.play.engine.Advance(0.3f);
        ASSERT_FALSE(a.offered(city.play.Hud())) << "offered before walking in";
        walker.Get<Walker>()->SetInput(1, 0, false);
        float took = AdvanceUntil(
            city.play, [&] { return a.offered(city.play.Hud()); }, distance / 4 + 1);
        Vec3 stood = walker.Position();
        float left = Vec3{a.to.x - stood.x, 0, a.to.z - stood.z}.Length();
        EXPECT_GE(took, 0) << "nothing offered; the walker stopped " << left << " m from it";
        if (a.what == "a seller") {
            EXPECT_GT(left, 1.5f) << "offered from 2 m, without bumping into them";
        }
    }
}

}  // namespace carlot::testing

namespace carlot::testing {

// Owned cars take the slots in list order, so the list runs from the slot nearest the office door outwards: the
// first car bought stands a few steps from the door.
TEST(FindingTheWay, TheParkingSlotsFillNearestTheOfficeDoorFirst) {
    City city;
    const Vec3 door = city.play.Game().Door->Position();
    const auto& slots = city.play.Game().BoughtCarPos;
    ASSERT_GE(slots.size(), 10u);
    EXPECT_LT(Near(slots[0]->Position(), door), 30.0f);
    for (std::size_t k = 1; k < slots.size(); ++k)
        EXPECT_LE(Near(slots[k - 1]->Position(), door), Near(slots[k]->Position(), door)) << "slot " << k;
}

}  // namespace carlot::testing

namespace carlot::testing {

// The route to the office from a car in the junk yard leaves the yard by its gate: no stretch of it, the first one
// from the car included, runs through a fence.
TEST(FindingTheWay, RoutesFromTheJunkYardsCarsLeaveByTheGate) {
    City city;
    Scene& scene = city.play.ActiveScene();
    const RoadGraph& roads = *scene.FindComponent<RoadGraph>();
    auto& physics = city.play.engine.Service<PhysicsWorld>();
    const Vec3 office = city.play.Game().RouteToGoHome->Position();
    int cars = 0;
    for (const auto& ref : city.play.Inventory().AllCars) {
        SceneObject& car = *ref;
        if (car.Position().x < 90 || car.Position().x > 230 || car.Position().z > -15 || car.Position().z < -110)
            continue;  // not in the yard
        SCOPED_TRACE(car.Name);
        ++cars;
        auto route = roads.FindRoute(car.Position(), office);
        ASSERT_TRUE(route);
        for (std::size_t k = 1; k < route->size(); ++k) {
            Vec3 from = (*route)[k - 1] + Vec3{0, 1, 0}, to = (*route)[k] + Vec3{0, 1, 0};
            Vec3 way = to - from;
            float left = way.Length();
            // Through whatever else stands in the way (the car itself, scrap), looking for a fence behind it.
            while (left > 0.01f) {
                auto hit = physics.Raycast(from, way.Normalized(), left);
                if (!hit) break;
                EXPECT_EQ(hit->Object->Name.find("Fence"), std::string::npos)
                    << "stretch " << k << " runs through " << hit->Object->Name << " at " << hit->Point.x << ", "
                    << hit->Point.z;
                float gone = Near(hit->Point, from) + 0.05f;
                from = from + way.Normalized() * gone;
                left -= gone;
            }
        }
    }
    EXPECT_EQ(cars, 6);
}

}  // namespace carlot::testing
