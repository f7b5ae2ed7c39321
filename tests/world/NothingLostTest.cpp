#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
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
    PlayScene play;
};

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

}  // namespace carlot::testing
