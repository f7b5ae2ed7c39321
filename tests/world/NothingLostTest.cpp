#include <gtest/gtest.h>

#include "economy/CarEntity.h"
#include "platform/core/Scene.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiButton.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/Recovery.h"
#include "platform/vehicles/Walker.h"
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
    SceneObject& At(const char* path) { return *play.ActiveScene().FindByPath(path); }
    UiButton& RecoverButton() { return *play.ActiveScene().Find("RecoverCarBtn")->Get<UiButton>(); }
    const RoadGraph& Roads() { return *play.ActiveScene().FindComponent<RoadGraph>(); }

    // The player drives this car from where it stands.
    SceneObject& Drive(const char* id, Vec3 at, float yaw) {
        SceneObject& car = CarObject(play, id);
        Highlight(play, car);
        car.SetPose(at, Quat::Euler(0, yaw, 0));
        play.Game().RidePurchasedCar();
        return car;
    }
    PlayScene play;
};

// Standing on a road: on its line (within half the road's 12 m), upright, and turned along it.
void ExpectOnTheRoad(const RoadGraph& roads, const SceneObject& object, float height) {
    auto spot = roads.NearestSpot(object.Position());
    ASSERT_TRUE(spot);
    Vec3 p = object.Position();
    EXPECT_LT(Vec3::Distance({p.x, 0, p.z}, {spot->Point.x, 0, spot->Point.z}), 6.0f) << "on the road";
    EXPECT_NEAR(p.y, height, 0.25f);
    EXPECT_GT(object.Rotation().Rotate(Vec3::Up()).y, 0.99f) << "upright";
    EXPECT_GT(std::fabs(Vec3::Dot(object.Forward(), spot->Along)), 0.99f) << "facing along the road";
}

// How far past the wall's inner face a point is, along the way it was heading (negative: still inside).
float PastTheWall(const SceneObject& wall, Vec3 heading, Vec3 point) {
    Vec3 inner = wall.Position() - heading * 1.0f;  // the walls are 2 m thick
    return Vec3::Dot(point - inner, heading);
}

}  // namespace

// A car at full throttle and a running walker go at the wall round the city on each side; neither gets past it.
TEST(NothingLost, TheWallRoundTheCityStopsCarsAndTheWalker) {
    const struct {
        const char* wall;
        Vec3 heading;
        float yaw;
    } sides[] = {
        {"/City/Boundary/BoundaryEast", {1, 0, 0}, 90},
        {"/City/Boundary/BoundaryWest", {-1, 0, 0}, -90},
        {"/City/Boundary/BoundaryNorth", {0, 0, 1}, 0},
        {"/City/Boundary/BoundarySouth", {0, 0, -1}, 180},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.wall);
        City city;
        const SceneObject& wall = city.At(side.wall);
        // Open ground before each wall, away from the buildings along the edge.
        Vec3 lane = side.heading.x != 0 ? Vec3{0, 0, -5} : Vec3{-300, 0, 0};
        Vec3 start =
            Vec3{wall.Position().x * std::abs(side.heading.x), 0, wall.Position().z * std::abs(side.heading.z)} + lane -
            side.heading * 60;

        SceneObject& car = CarObject(city.play, "Car01");
        Highlight(city.play, car);
        car.SetPose(start + Vec3{0, 0.6f, 0}, Quat::Euler(0, side.yaw, 0));
        city.play.Game().RidePurchasedCar();
        car.Get<CarController>()->Throttle = 1;
        float furthest = -1e9f;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            city.play.engine.Frame(kStep);
            furthest = std::max(furthest, PastTheWall(wall, side.heading, car.Position()));
        }
        EXPECT_LT(furthest, -1.9f) << "the car's nose (2.1 m ahead of its middle) stays on the city's side";
        EXPECT_GT(furthest, -3.0f) << "the car reached the wall";
        EXPECT_GT(car.Position().y, -1.0f);

        city.play.Game().TurnOnFPS();
        SceneObject& walker = city.play.Walker();
        walker.SetPose(start + side.heading * 50 + Vec3::Cross(Vec3::Up(), side.heading) * 6,
                       Quat::Euler(0, side.yaw, 0));
        city.play.engine.Frame(kStep);
        walker.Get<Walker>()->SetInput(1, 0, true);
        furthest = -1e9f;
        for (int frame = 0; frame < 4 * 60; ++frame) {
            city.play.engine.Frame(kStep);
            furthest = std::max(furthest, PastTheWall(wall, side.heading, walker.Position()));
        }
        EXPECT_LT(furthest, -0.1f) << "the walker stays on the city's side";
        EXPECT_GT(furthest, -1.0f) << "the walker reached the wall";
    }
}

// A car driven into a hole in the world falls below the ground and, two seconds later, stands on the nearest road
// again at rest, and the player drives on.
TEST(NothingLost, ACarBelowTheGroundIsBackOnTheRoadTwoSecondsLater) {
    City city;
    SceneObject& car = city.Drive("Car01", {97, -6, 40}, 35);  // under the ground, 17 m east of the road at x 80
    car.Get<RigidBody>()->SetVelocity({0, -10, 0});
    float below = AdvanceUntil(
        city.play, [&] { return car.Position().y < -2; }, 1);
    ASSERT_GE(below, 0);
    float back = AdvanceUntil(
        city.play, [&] { return car.Position().y > -1; }, 3);
    EXPECT_NEAR(back, 2, 0.05f) << "two seconds below the ground";
    city.play.engine.Advance(0.5f);
    ExpectOnTheRoad(city.Roads(), car, 0.55f);
    EXPECT_NEAR(car.Position().x, 80, 1) << "on the nearest road";
    EXPECT_NEAR(car.Position().z, 40, 8);
    EXPECT_LT(car.Get<RigidBody>()->Velocity().Length(), 0.5f);
    EXPECT_TRUE(car.Get<CarController>()->Drives());
    EXPECT_EQ(city.play.Game().HighlightedCar.Get(), &car);
    EXPECT_EQ(city.play.TakeErrors(), std::vector<std::string>{});
}

// On its roof, or wedged against the wall round the city with the pedal down: the driving HUD offers "Recover car",
// and pressing it puts the car upright on the road, facing along it the way it was heading. The offer goes with the
// trouble, and only the car the player drives is offered it.
TEST(NothingLost, ACarOnItsRoofOrWedgedIsOfferedARecovery) {
    const struct {
        const char* trouble;
        Vec3 at;
        Quat pose;
        float throttle;
        Recovery::Trouble seen;
    } cases[] = {
        {"on its roof", {60, 1.2f, 30}, Quat::Euler(0, 10, 180), 0, Recovery::Trouble::Tipped},
        {"on its side", {60, 1.2f, 30}, Quat::Euler(0, 10, 90), 0.5f, Recovery::Trouble::Tipped},
        {"wedged against the wall", {300, 0.6f, -40}, Quat::Euler(0, 90, 0), 1, Recovery::Trouble::Stuck},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trouble);
        City city;
        SceneObject& car = city.Drive("Car01", c.at, 0);
        car.SetRotation(c.pose);
        car.Get<CarController>()->Throttle = c.throttle;
        city.play.engine.Advance(0.5f);
        EXPECT_FALSE(city.RecoverButton().Click()) << "not offered at once";
        ASSERT_GE(AdvanceUntil(
                      city.play, [&] { return On(city.RecoverButton().SelfAs<UiButton>()); }, 8),
                  0);
        EXPECT_EQ(car.Get<Recovery>()->Current(), c.seen);
        EXPECT_EQ(city.RecoverButton().Key, "R");
        car.Get<CarController>()->Throttle = 0;
        city.play.engine.Advance(2);
        EXPECT_TRUE(On(city.RecoverButton().SelfAs<UiButton>())) << "still offered with the pedal let go";

        ASSERT_TRUE(city.RecoverButton().Click());
        city.play.engine.Advance(0.5f);
        ExpectOnTheRoad(city.Roads(), car, 0.55f);
        EXPECT_FALSE(On(city.RecoverButton().SelfAs<UiButton>()));
        EXPECT_TRUE(car.Get<CarController>()->Drives()) << "the player drives on";
    }

    City city;
    SceneObject& parked = CarObject(city.play, "Car02");
    parked.SetRotation(Quat::Euler(0, 0, 180));
    city.play.engine.Advance(2);
    EXPECT_FALSE(On(city.RecoverButton().SelfAs<UiButton>())) << "a car nobody drives is not offered it";
}

// The nearest point of the road is taken: the car is put at the next clear spot along it, not into another car.
TEST(NothingLost, ARecoveredCarIsPutWhereTheRoadIsClear) {
    City city;
    SceneObject& other = CarObject(city.play, "Car02");
    other.SetPose({60, 0.6f, 0}, Quat::Euler(0, 90, 0));  // on the road at z 0
    SceneObject& car = city.Drive("Car01", {60, -8, 20}, 0);
    city.play.engine.Advance(3);
    ExpectOnTheRoad(city.Roads(), car, 0.55f);
    EXPECT_GT(Vec3::Distance(car.Position(), other.Position()), 4.5f);
    EXPECT_LT(Vec3::Distance(car.Position(), other.Position()), 16);
}

// The walker who falls below the ground stands on the nearest road again; an owned car left below it (the player
// got out there) comes back too, where the player can walk up to it and sell it.
TEST(NothingLost, TheWalkerAndAParkedOwnedCarBelowTheGroundComeBack) {
    City city;
    OwnCars(city.play, {"Car01"});
    SceneObject& walker = city.play.Walker();
    walker.SetPose({-100, -10, 50}, walker.Rotation());
    float back = AdvanceUntil(
        city.play, [&] { return walker.Position().y > -1; }, 4);
    EXPECT_NEAR(back, 2, 0.1f);
    city.play.engine.Advance(0.5f);
    ExpectOnTheRoad(city.Roads(), walker, 0);
    EXPECT_TRUE(walker.Get<Walker>()->Grounded());

    SceneObject& car = CarObject(city.play, "Car01");
    ASSERT_TRUE(car.Get<RigidBody>()->IsKinematic) << "parked";
    car.SetPose({-100, -20, 60}, car.Rotation());
    city.play.engine.Advance(2.5f);
    ExpectOnTheRoad(city.Roads(), car, 0.6f);
    Vec3 beside = car.Position() + car.Rotation().Rotate({-1.6f, 0, 0.4f});
    walker.SetPose({beside.x, 0, beside.z}, walker.Rotation());
    city.play.engine.Advance(0.2f);
    EXPECT_TRUE(On(city.play.Hud().purchaseUI));
    EXPECT_EQ(city.play.Game().HighlightedCar.Get(), &car);
    EXPECT_TRUE(On(city.play.Hud().GoToOfficeBtn)) << "the way to the office, where buyers come to it";
}

}  // namespace carlot::testing
