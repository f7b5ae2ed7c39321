/*
 * Checks that routes over a road graph take the shortest way and that a route line follows its two
 * ends. The graph tests build waypoints and roads in the active scene and call FindRoute directly.
 * The later tests share a fixture whose scene builder creates the city, a car, an office and a
 * switched-off route object, so Load must run before the handles are used and ShowRoute before a
 * line is drawn.
 */
#include <gtest/gtest.h>

#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/minimap/RouteLine.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::QuietOptions;
using Points = std::vector<Vec3>;

// A U of roads 200 m across, open at the bottom right:
//
//   0 ---- 1 ---- 2        z = 0
//   |             |
//   3             4        z = 100
//   |             |
//   5 ---- 6 ---- 7        z = 200
//
// with the road 6-7 missing when `open` is set.
RoadGraph& BuildCity(Scene& scene, bool open = false) {
    // A second call on the same scene adds another graph beside the first and leaves that one as
    // it was.
    auto& roads = scene.Create("Roads").Add<RoadGraph>();
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{100, 0, 0}, Vec3{200, 0, 0}, Vec3{0, 0, 100}, Vec3{200, 0, 100}, Vec3{0, 0, 200},
                   Vec3{100, 0, 200}, Vec3{200, 0, 200}})
        roads.AddWaypoint(p);
    // Waypoints are numbered in the order they were added above, so reordering that list would
    // join the wrong corners.
    for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {0, 3}, {3, 5}, {2, 4}, {4, 7}, {5, 6}, {6, 7}})
        if (!(open && a == 6 && b == 7)) roads.AddRoad(a, b);
    return roads;
}

TEST(RoadGraph, ARouteFollowsTheShortestWayAlongTheRoads) {
    Engine engine(QuietOptions());
    RoadGraph& roads = BuildCity(engine.ActiveScene());
    // A route runs from the given position to the nearest point on a road, along the roads, and
    // off again at the far end. In the second case {10, 0, 5} is 5 m from road 0-1 and 10 m from
    // road 0-3, so it joins at {10, 0, 0}; the left side then takes 310 m along the roads against
    // 490 m by the right.
    const struct {
        const char* name;
        Vec3 from, to;
        Points expected;
    } cases[] = {
        {"both beside one road: straight along it",
         {20, 0, 3},
         {80, 0, -2},
         {{20, 0, 3}, {20, 0, 0}, {80, 0, 0}, {80, 0, -2}}},
        {"round the left of the U, the shorter side",
         {10, 0, 5},
         {100, 0, 195},
         {{10, 0, 5}, {10, 0, 0}, {0, 0, 0}, {0, 0, 100}, {0, 0, 200}, {100, 0, 200}, {100, 0, 195}}},
        {"round the right when it starts on the right",
         {195, 0, 20},
         {100, 0, 195},
         {{195, 0, 20}, {200, 0, 20}, {200, 0, 100}, {200, 0, 200}, {100, 0, 200}, {100, 0, 195}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto route = roads.FindRoute(c.from, c.to);
        ASSERT_TRUE(route);
        EXPECT_EQ(*route, c.expected);
    }

    SCOPED_TRACE("with 6-7 closed the way from the right side goes all round the U");
    // The way is 20 + 200 + 200 + 100 m. With 6-7 missing, the nearest road point to {120, 0, 195}
    // is waypoint 6 itself, so the route leaves the roads at that corner.
    auto detour = BuildCity(engine.ActiveScene(), true).FindRoute({195, 0, 20}, {120, 0, 195});
    ASSERT_TRUE(detour);
    EXPECT_EQ(*detour, (Points{{195, 0, 20},
                               {200, 0, 20},
                               {200, 0, 0},
                               {100, 0, 0},
                               {0, 0, 0},
                               {0, 0, 100},
                               {0, 0, 200},
                               {100, 0, 200},
                               {120, 0, 195}}));
}

TEST(RoadGraph, BadRoadsAreRefusedWithAMessage) {
    Engine engine(QuietOptions());
    auto& roads = engine.ActiveScene().Create("Roads").Add<RoadGraph>();
    roads.AddWaypoint({0, 0, 0});
    roads.AddWaypoint({10, 0, 0});
    // Empties the log, so the two lines counted below come from the two refused roads.
    engine.Logger().TakeCaptured();
    EXPECT_FALSE(roads.AddRoad(0, 2));
    EXPECT_FALSE(roads.AddRoad(1, 1));
    EXPECT_TRUE(roads.Roads().empty());
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text,
              "road graph /Roads: no road from waypoint 0 to 2 (there are 2 waypoints); fix the city layout");
    EXPECT_FALSE(roads.FindRoute({0, 0, 0}, {10, 0, 0})) << "waypoints without roads give no route";
}

class RouteToOffice : public ::testing::Test {
protected:
    RouteToOffice() : engine(QuietOptions()) {
        // The builder runs when the scene is loaded, not here, so the handles stay empty until
        // Load.
        engine.RegisterScene("City", [this](Scene& s) {
            BuildCity(s);
            car = s.Create("Car").SelfRef();
            car->SetPosition({10, 0, 5});
            office = s.Create("Office").SelfRef();
            office->SetPosition({100, 0, 195});
            auto& routeObject = s.Create("RouteToHome");
            // Switched off before the component is added, so the route stays hidden until
            // ShowRoute.
            routeObject.SetActive(false);
            route = routeObject.Add<RouteLine>().SelfAs<RouteLine>();
        });
    }
    void Load() {
        engine.LoadSceneNow("City");
        engine.Logger().TakeCaptured();
    }
    void ShowRoute() {
        route->SetStart(car);
        route->SetDestination(office);
        route->Owner().SetActive(true);
    }

    Engine engine;
    Ref<SceneObject> car, office;
    Ref<RouteLine> route;
};

TEST_F(RouteToOffice, TheLineFollowsTheCarAsItDrivesAndShowsOnlyWhenAsked) {
    Load();
    EXPECT_FALSE(route->IsShown());
    EXPECT_TRUE(route->Points().empty()) << "no ends set yet";
    ShowRoute();
    EXPECT_TRUE(route->IsShown());
    EXPECT_EQ(route->Points(),
              (Points{{10, 0, 5}, {10, 0, 0}, {0, 0, 0}, {0, 0, 100}, {0, 0, 200}, {100, 0, 200}, {100, 0, 195}}));

    // No frame runs before the check: Points goes by the car's present position. The car now
    // stands on road 3-5, so the point where it joins the roads is its own position and is not
    // listed twice.
    car->SetPosition({0, 0, 150});  // driven down the left road
    EXPECT_EQ(route->Points(), (Points{{0, 0, 150}, {0, 0, 200}, {100, 0, 200}, {100, 0, 195}}));

    route->Hide();
    EXPECT_FALSE(route->IsShown());
    route->Show();
    engine.ActiveScene().Destroy(*office);
    // Destroy takes effect at the end of the frame, so the route loses its destination once this
    // has run.
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(route->IsShown()) << "a destination that is gone shows no route";
    EXPECT_TRUE(route->Points().empty());
}

TEST_F(RouteToOffice, UnjoinedRoadsDrawAStraightLineAndWarnOnce) {
    Load();
    auto& islands = engine.ActiveScene().Create("Islands").Add<RoadGraph>();
    // Two separate roads: the car is nearest the first, and the office, moved to {550, 0, 505},
    // nearest the second.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{50, 0, 0}, Vec3{500, 0, 500}, Vec3{600, 0, 500}}) islands.AddWaypoint(p);
    islands.AddRoad(0, 1);
    islands.AddRoad(2, 3);
    ShowRoute();
    office->SetPosition({550, 0, 505});
    route->Roads = islands.SelfAs<RoadGraph>();
    EXPECT_EQ(route->Points(), (Points{{10, 0, 5}, {550, 0, 505}}));
    car->SetPosition({20, 0, 5});
    EXPECT_EQ(route->Points(), (Points{{20, 0, 5}, {550, 0, 505}}));
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              "route /RouteToHome: no road joins /Car and /Office; the minimap draws a straight line until one does");
    EXPECT_EQ(lines[0].level, LogLevel::Warning);

    route->Roads.Reset();  // back to the city's roads, which reach the office's corner
    // The car at {20, 0, 5}, its joining point, waypoints 1, 2, 4 and 7, and the office make seven
    // points.
    EXPECT_EQ(route->Points().size(), 7u);
}

TEST_F(RouteToOffice, ScenesAndTheConsoleSetTheEndsByPath) {
    Load();
    EXPECT_EQ(CallOperation(*route, "SetStart", "/Car"), "");
    EXPECT_EQ(CallOperation(*route, "SetDestination", "/Office"), "");
    EXPECT_EQ(route->Start.Get(), car.Get());
    EXPECT_EQ(route->Destination.Get(), office.Get());

    auto& walker = engine.ActiveScene().Create("Walker").Add<MinimapCamera>();
    auto& minimap = engine.ActiveScene().Create("MiniMap").Add<MinimapRenderer>();
    EXPECT_EQ(CallOperation(minimap, "Show", "/Walker"), "");
    EXPECT_EQ(minimap.View(), &walker);
    walker.SetEnabled(false);
    EXPECT_EQ(minimap.View(), nullptr) << "a switched-off camera leaves the minimap blank";
}

}  // namespace
}  // namespace carlot
