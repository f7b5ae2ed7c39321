#include <gtest/gtest.h>

#include <cmath>

#include "desktop/CarWheelPlacement.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "tests/platform/RuntimeFixture.h"
#include "tools/TestCityScene.h"

namespace carlot {
namespace {

constexpr Vec3 kBody{1.8f, 1.4f, 4.3f};

// The test city's parked car, driven out onto the open ground with its wheels turned.
class DrivenWheels : public ::testing::Test {
protected:
    DrivenWheels() : engine(testing::QuietOptions()) {
        engine.RegisterScene("TestCity", [](Scene& s) { BuildTestCity(s); });
        engine.LoadSceneNow("TestCity");
        car = engine.ActiveScene().Find("ParkedCar");
        controller = car->Get<CarController>();
        body = car->Get<RigidBody>();
        car->SetPose({-300, 0.55f, -300}, Quat::Euler(0, 30, 0));
        body->SetKinematic(false);
        controller->SetEnabled(true);
        controller->StartEngine();
        controller->Throttle = 0.6f;
        controller->Steer = 1;
        engine.Advance(1.5f);
    }
    std::vector<CarWheelPlacement::Placed> Place() const {
        return CarWheelPlacement::Place(*controller, kBody, car->Position(), car->Rotation(), body->IsKinematic);
    }

    Engine engine;
    SceneObject* car = nullptr;
    CarController* controller = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(DrivenWheels, SitAtTheBodysSidesWhereThePhysicsHasThemAndTurnWithTheSteering) {
    auto placed = Place();
    ASSERT_EQ(placed.size(), 4u);
    Quat toCar = car->Rotation().Inverse();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& wheel = controller->Wheels()[i];
        Vec3 physics = toCar.Rotate(wheel.Position - car->Position());
        Vec3 drawn = toCar.Rotate(placed[i].Position - car->Position());
        // Out to the body's side, on the physics wheel's side of the car; height and axle position kept.
        EXPECT_NEAR(std::abs(drawn.x), CarWheelPlacement::WheelSideX(kBody), 1e-3f) << i;
        EXPECT_EQ(drawn.x < 0, physics.x < 0) << i;
        EXPECT_NEAR(drawn.y, physics.y, 1e-3f) << i;
        EXPECT_NEAR(drawn.z, physics.z, 1e-3f) << i;
        // The axle (the wheel's x) of a front wheel points off the car's own x by the steering angle.
        Vec3 axle = toCar.Rotate(placed[i].Rotation.Rotate({1, 0, 0}));
        float off = std::acos(std::clamp(std::abs(axle.x) / axle.Length(), 0.0f, 1.0f)) * 57.2958f;
        if (wheel.Front)
            EXPECT_NEAR(off, std::abs(controller->SteerAngle()), 2.0f) << i;
        else
            EXPECT_LT(off, 2.0f) << i;
    }
    EXPECT_GT(std::abs(controller->SteerAngle()), 5.0f);
}

TEST_F(DrivenWheels, AParkedOrMovedCarDrawsItsOwnFixedWheels) {
    ASSERT_FALSE(Place().empty());
    body->SetKinematic(true);
    EXPECT_TRUE(Place().empty());
    // Moved while out of the simulation: the last wheel poses are left where the car stood.
    body->SetKinematic(false);
    car->SetPosition(car->Position() + Vec3{40, 0, 0});
    EXPECT_TRUE(Place().empty());

    CarController neverDriven;
    EXPECT_TRUE(CarWheelPlacement::Place(neverDriven, kBody, {}, Quat{}, false).empty());
}

}  // namespace
}  // namespace carlot
