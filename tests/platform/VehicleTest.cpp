#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/VehicleSettings.h"
#include "platform/visuals/Camera.h"
#include "tests/platform/ContactJournal.h"
#include "tests/platform/RuntimeFixture.h"
#include "tools/TestCityScene.h"

namespace carlot {
namespace {

using testing::QuietOptions;

using testing::ContactJournal;

// One journal entry taken apart: what happened and with whom, as in "begin Zone", and the physics
// step it happened on.
struct Step {
    std::string what;
    long step;
};
// Splits at the last '@', so "persist Zone@42" gives "persist Zone" and 42. Each line must end in
// a number, since stol throws when it finds none.
std::vector<Step> Parse(const std::vector<std::string>& heard) {
    std::vector<Step> steps;
    for (const auto& line : heard) {
        auto at = line.rfind('@');
        steps.push_back({line.substr(0, at), std::stol(line.substr(at + 1))});
    }
    return steps;
}

// The test city, with extra scenery from the test.
class City : public ::testing::Test {
protected:
    // The builder captures the extra function by value, because the engine keeps the registered
    // builder after this parameter is gone. An empty function adds nothing.
    explicit City(std::function<void(Scene&)> extra = {}) : engine(QuietOptions()) {
        engine.RegisterScene("TestCity", [extra](Scene& s) {
            BuildTestCity(s);
            if (extra) extra(s);
        });
        engine.LoadSceneNow("TestCity");
        // These pointers belong to the objects of TestCity. A test that loads another scene has to
        // go on through the engine alone.
        car = engine.ActiveScene().Find("ParkedCar");
        controller = car->Get<CarController>();
        body = car->Get<RigidBody>();
    }
    SceneObject& Find(const char* name) { return *engine.ActiveScene().Find(name); }
    // A car drives only with all three in place: a dynamic body, an enabled controller and a
    // running engine. Tests that want one of them missing call this first and then take it away.
    void Drive() {
        body->SetKinematic(false);
        controller->SetEnabled(true);
        controller->StartEngine();
    }
    // Frames until `done` holds or `seconds` have passed; returns the frames run.
    int RunUntil(const std::function<bool()>& done, float seconds) {
        int frames = 0;
        // The condition is checked before each frame, so one that already holds costs none. A
        // result of seconds * 60 means the time ran out, which is why callers compare with
        // less-than.
        while (!done() && frames < static_cast<int>(seconds * 60)) {
            engine.Frame(1 / 60.f);
            ++frames;
        }
        return frames;
    }
    // Away from the buildings, on the open ground west of the block, facing north.
    void ToOpenGround() {
        car->SetPose({-300, 0.55f, -300}, Quat{});
        // Gives the car a moment to settle on its wheels before the test starts to measure.
        engine.Advance(0.1f);
    }

    Engine engine;
    SceneObject* car = nullptr;
    CarController* controller = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(City, ACarDrivenThroughTheZoneBeginsPersistsEveryStepAndEnds) {
    Find("Zone").Add<ContactJournal>();
    car->Add<ContactJournal>();
    Drive();
    controller->Throttle = 0.4f;
    // Twenty metres along z is beyond the zone. The short run after it leaves room for the end of
    // the contact to be heard.
    int frames = RunUntil([&] { return car->Position().z > 20; }, 20);
    ASSERT_LT(frames, 20 * 60) << "the car never got past the zone";
    engine.Advance(0.2f);
    for (const char* name : {"Zone", "ParkedCar"}) {
        SCOPED_TRACE(name);
        auto steps = Parse(Find(name).Get<ContactJournal>()->Heard);
        std::string other = name == std::string("Zone") ? "ParkedCar" : "Zone";
        // One begin, at least one persist and one end. This also keeps the index of the last but
        // one entry below valid.
        ASSERT_GE(steps.size(), 3u);
        EXPECT_EQ(steps.front().what, "begin " + other);
        EXPECT_EQ(steps.back().what, "end " + other);
        for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
            EXPECT_EQ(steps[i].what, "persist " + other);
            // Entry i must lie i steps after the begin: with a begin at step 100, the third
            // persist belongs to step 103. A skipped or doubled step breaks the count.
            EXPECT_EQ(steps[i].step, steps.front().step + static_cast<long>(i)) << "one persist on every step";
        }
        // The end comes on the very next step after the last persist, with no silent step between
        // them.
        EXPECT_EQ(steps.back().step, steps[steps.size() - 2].step + 1);
    }
}

TEST_F(City, SwitchingTheCarOffInsideTheZoneEndsTheContact) {
    auto& journal = Find("Zone").Add<ContactJournal>();
    // The car is placed in the zone without being driven, so the contact has to come from the
    // overlap alone and not from movement.
    car->SetPosition({70, 0.55f, 0});
    engine.Advance(0.1f);
    ASSERT_FALSE(journal.Heard.empty());
    EXPECT_TRUE(journal.Heard.front().starts_with("begin ParkedCar")) << "a parked car in the zone is in contact";
    car->SetActive(false);
    engine.Advance(0.1f);
    EXPECT_TRUE(journal.Heard.back().starts_with("end ParkedCar"));
    // Counts the whole world, so the pair must be gone from the physics and not just reported as
    // ended.
    EXPECT_EQ(engine.Service<PhysicsWorld>().ContactCount(), 0u);
}

TEST_F(City, AKinematicCarStaysPutMadeDynamicWithItsEngineStartedItDrives) {
    const Vec3 parked = car->Position();
    // Everything but the body is ready to drive here, so only the kinematic flag can hold the car.
    // The position is compared exactly for that reason.
    controller->SetEnabled(true);
    controller->StartEngine();
    controller->Throttle = 1;
    engine.Advance(2);
    EXPECT_EQ(car->Position(), parked) << "kinematic: physics does not move it";
    EXPECT_EQ(engine.Service<PhysicsWorld>().DrivingCarCount(), 0u) << "and its wheels cost nothing";
    // The only change: the throttle and the running engine carry over from above, and the car must
    // respond to them without another start.
    body->SetKinematic(false);
    engine.Advance(2);
    EXPECT_GT(car->Position().z - parked.z, 8) << "dynamic and running: it drives off forward";
    EXPECT_NEAR(car->Position().x, parked.x, 0.5f);
    EXPECT_EQ(engine.Service<PhysicsWorld>().DrivingCarCount(), 1u);
}

TEST_F(City, ACarWithItsEngineStoppedOrItsControllerDisabledDoesNotDrive) {
    const struct {
        const char* name;
        bool engineOn, enabled;
    } cases[] = {{"engine stopped", false, true}, {"controller disabled", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the car back for each row, so that the second does not depend on where the first
        // left it.
        car->SetPose({70, 0.55f, -20}, Quat{});
        Drive();
        // Drive has just switched everything on; each row now takes one thing away and then asks
        // for full throttle.
        if (!c.engineOn) controller->StopEngine();
        controller->SetEnabled(c.enabled);
        controller->Throttle = 1;
        Vec3 start = car->Position();
        engine.Advance(2);
        EXPECT_LT(Vec3::Distance(car->Position(), start), 0.1f);
        // A sleeping body is no longer simulated, and the count of driving cars goes back to 0
        // with it.
        EXPECT_TRUE(body->IsSleeping()) << "standing without a driver, it drops out of the simulation";
        EXPECT_EQ(engine.Service<PhysicsWorld>().DrivingCarCount(), 0u);
        EXPECT_NEAR(car->Position().y, start.y, 0.15f) << "still on its wheels";
    }
}

TEST_F(City, ACarLeftRollingWithItsEngineOffComesToAStopOnItsBrakes) {
    ToOpenGround();
    Drive();
    controller->Throttle = 1;
    RunUntil([&] { return controller->SpeedKmh() > 60; }, 20);
    // Throttle is still at 1, so the car must slow down without help from the driver's controls.
    controller->StopEngine();
    // Waiting for sleep and not for a low speed shows that the car comes fully to rest and does
    // not creep on.
    int frames = RunUntil([&] { return body->IsSleeping(); }, 30);
    EXPECT_LT(frames, 30 * 60);
    EXPECT_NEAR(controller->SpeedKmh(), 0, 0.5f);
}

TEST_F(City, ACarHoldsTheRoadAt120TurningHardWithoutTippingOver) {
    ToOpenGround();
    Drive();
    controller->Throttle = 1;
    ASSERT_LT(RunUntil([&] { return controller->SpeedKmh() >= 120; }, 20), 20 * 60);
    // The upright part of the car's up vector: 1 when level, 0 when on its side. The limit of 0.95
    // below allows a lean of about 18 degrees.
    float lowestUp = 1;
    float heading = 0;
    // A hard swerve one way and the other, holding 120 km/h.
    for (int i = 0; i < 240; ++i) {
        // Full throttle below 120 and a little above it holds the speed roughly level, so the
        // swerve is not made easier by the car slowing down.
        controller->Throttle = controller->SpeedKmh() < 120 ? 1.0f : 0.2f;
        // Two seconds, 120 frames, of full lock to one side and then two to the other; the change
        // of direction is what would tip a car.
        controller->Steer = i < 120 ? 1.0f : -1.0f;
        engine.Frame(1 / 60.f);
        lowestUp = std::min(lowestUp, car->Up().y);
        // The angle away from north, in radians and without its sign, so both directions count.
        // More than 0.3, about 17 degrees, shows that the steering had an effect.
        heading = std::max(heading, std::abs(std::atan2(car->Forward().x, car->Forward().z)));
        for (const auto& wheel : controller->Wheels()) ASSERT_TRUE(wheel.Grounded) << "frame " << i;
    }
    EXPECT_GT(lowestUp, 0.95f) << "it leans a little in the turns, no more";
    EXPECT_GT(heading, 0.3f) << "and it does turn";
    EXPECT_GT(controller->SpeedKmh(), 100);
}

TEST_F(City, ACarStopsFrom100KmhInUnder45Metres) {
    ToOpenGround();
    Drive();
    controller->Throttle = 1;
    ASSERT_LT(RunUntil([&] { return controller->SpeedKmh() >= 100; }, 20), 20 * 60);
    // The throttle is let go before braking, so that the engine does not work against the brakes
    // in the measured distance.
    controller->Throttle = 0;
    controller->Brake = 1;
    Vec3 start = car->Position();
    RunUntil([&] { return controller->SpeedKmh() < 0.5f; }, 10);
    float distance = Vec3::Distance(car->Position(), start);
    // 100 km/h is 27.8 m/s. Stopping within 45 m takes about 8.6 m/s² on average, and within 25 m
    // about 15.4, so the two limits hold the braking between those figures.
    EXPECT_LT(distance, 45);
    EXPECT_GT(distance, 25) << "a car, not a wall";
    EXPECT_GT(car->Up().y, 0.99f);
}

TEST_F(City, ACarTurnsA12MetreCircleAtLowSpeed) {
    ToOpenGround();
    Drive();
    controller->Steer = 1;
    // Start beyond any position in the city, so the first sample replaces all four.
    float lowX = 1e9f, highX = -1e9f, lowZ = 1e9f, highZ = -1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        // Switches between half throttle and none around 15 km/h, which keeps the circle slow
        // enough to be set by the steering.
        controller->Throttle = controller->SpeedKmh() < 15 ? 0.5f : 0;
        engine.Frame(1 / 60.f);
        if (i < 60 * 5) continue;  // up to speed and into the circle first
        Vec3 p = car->Position();
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
        lowZ = std::min(lowZ, p.z);
        highZ = std::max(highZ, p.z);
    }
    // A circle of 12 m radius is 24 m across; both directions are measured, so a long oval fails
    // too.
    EXPECT_LT(highX - lowX, 24) << "the circle is at most 24 m across";
    EXPECT_LT(highZ - lowZ, 24);
    EXPECT_GT(highX - lowX, 4) << "it drove round, not on the spot";
}

TEST_F(City, SteeringRightTurnsTowardsPlusX) {
    ToOpenGround();
    Drive();
    controller->Throttle = 0.5f;
    controller->Steer = 1;
    engine.Advance(3);
    // The car starts at x = -300 facing +z, which puts its right-hand side towards +x. Two metres
    // are enough to rule out drift.
    EXPECT_GT(car->Position().x, -300 + 2);
    EXPECT_GT(controller->SteerAngle(), 10);
}

TEST_F(City, ACarPutBackAndParkedStandsExactlyWhereItStood) {
    const Vec3 parked = car->Position();
    const Quat facing = car->Rotation();
    Drive();
    controller->Throttle = 1;
    engine.Advance(3);
    ASSERT_GT(Vec3::Distance(car->Position(), parked), 5);
    // The end of a test drive: put back, switched off and on, engine off, kinematic.
    car->SetPose(parked, facing);
    car->SetActive(false);
    car->SetActive(true);
    // No frame runs between putting the car back and making it kinematic, so physics gets no step
    // in which to move it. With a frame in between, the exact comparison below could fail.
    controller->StopEngine();
    body->SetKinematic(true);
    engine.Advance(1);
    EXPECT_EQ(car->Position(), parked);
    EXPECT_EQ(car->Rotation(), facing);
}

// A straight 400 m run, waypoints every 100 m, from a standing start.
void StraightTrack(Scene& s) {
    auto& racer = s.Create("Racer");
    racer.SetPosition({-200, 0.55f, -400});
    // Body, collider and controller together make the racer a car like the parked one; the
    // computer driver comes on top and works through them.
    auto& body = racer.Add<RigidBody>();
    body.Mass = 1200;
    auto& chassis = racer.Add<Collider>();
    chassis.Size = {1.8f, 1.1f, 4.3f};
    chassis.Center = {0, 0.3f, 0};
    racer.Add<CarController>();
    auto& driver = racer.Add<AiCarController>();
    // Off at first, so the racer waits on the start line until a test starts it.
    driver.SetEnabled(false);
    auto& track = s.Create("Track");
    for (int i = 1; i <= 4; ++i) {
        auto& point = s.Create("Point" + std::to_string(i), &track);
        // The points lie at z = -300, -200, -100 and 0, so the path ends 400 m from the start at z
        // = 0.
        point.SetPosition({-200, 0, -400 + 100.0f * static_cast<float>(i)});
        // The order of this list is the order of the path, so the points must be added from the
        // start line on.
        driver.Waypoints.push_back(point.SelfRef());
    }
}

// The city with the racer and its track added through the extra builder. The base class has loaded
// the scene by the time this constructor looks the racer up. The parked car is still there, so a
// test can use both.
class Race : public City {
protected:
    Race() : City(StraightTrack) {
        racer = &Find("Racer");
        driver = racer->Get<AiCarController>();
    }
    SceneObject* racer = nullptr;
    AiCarController* driver = nullptr;
};

TEST_F(Race, TheComputerDriverFinishesA400MetreStraightAndStopsAtItsEnd) {
    engine.Advance(0.5f);
    driver->StartDriving();
    float topSpeed = 0;
    // The condition also records the highest speed, as it is run before each frame.
    int frames = RunUntil(
        [&] {
            topSpeed = std::max(topSpeed, racer->Get<CarController>()->SpeedKmh());
            return driver->Finished;
        },
        60);
    ASSERT_TRUE(driver->Finished);
    EXPECT_GT(topSpeed, 120) << "race pace";
    EXPECT_LT(driver->FinishTime, 25);
    // The driver's own clock must agree with the frames counted here to within two frames.
    EXPECT_NEAR(driver->FinishTime, frames / 60.0f, 2 / 60.0f);
    engine.Advance(3);
    // The last waypoint is at z = 0; stopping short of it or rolling on by more than 5 m fails.
    EXPECT_NEAR(racer->Position().z, 0, 5) << "it stops at the end of the path";
    EXPECT_NEAR(racer->Position().x, -200, 1) << "and keeps to the straight";
    EXPECT_NEAR(racer->Get<CarController>()->SpeedKmh(), 0, 0.5f);
}

TEST(RaceRepeat, TwoRunsWithTheSameSeedFinishOnTheSameFrame) {
    // Each run has an engine of its own, so nothing can carry over from the first to the second.
    // This is also why the test does not use the Race fixture.
    auto run = [] {
        Engine engine(QuietOptions());
        engine.RegisterScene("TestCity", [](Scene& s) {
            BuildTestCity(s);
            StraightTrack(s);
        });
        engine.LoadSceneNow("TestCity");
        engine.Advance(0.5f);
        auto* driver = engine.ActiveScene().Find("Racer")->Get<AiCarController>();
        driver->StartDriving();
        // Gives up after 3600 frames, one minute of game time, so a driver that never finishes
        // cannot hang the test.
        for (int i = 0; i < 60 * 60 && !driver->Finished; ++i) engine.Frame(1 / 60.f);
        engine.Advance(1);
        return std::pair{driver->FinishTime, engine.ActiveScene().Find("Racer")->Position()};
    };
    auto first = run();
    auto second = run();
    // Equal results mean something only when the race was really finished.
    EXPECT_GT(first.first, 0);
    // Compared exactly, without a tolerance: the smallest difference between the runs would show
    // up in the time or the final position.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

TEST_F(Race, SwitchedOffTheComputerDriverBrakesAndHoldsSwitchedOnItStartsThePathAgain) {
    engine.Advance(0.5f);
    driver->StartDriving();
    engine.Advance(4);
    // Only the computer driver is switched off. The car still has to brake, and must not roll on
    // with the last throttle it was given.
    driver->SetEnabled(false);
    engine.Advance(4);
    float held = racer->Position().z;
    EXPECT_NEAR(racer->Get<CarController>()->SpeedKmh(), 0, 0.5f);
    // The limit works out at just above z = -200, the second waypoint, so the car has stopped
    // before the half-way point.
    EXPECT_LT(held, -300 + 1e-3f + 100) << "it stopped on the way";
    // Back to the start line, as the race reset does, and off again.
    racer->SetActive(false);
    racer->SetPose({-200, 0.55f, -400}, Quat{});
    racer->SetActive(true);
    // Switching the driver on is enough to begin again: the waypoint goes back to 0 and Finished
    // is cleared without a call to StartDriving.
    driver->SetEnabled(true);
    EXPECT_EQ(driver->CurrentWaypoint(), 0);
    EXPECT_FALSE(driver->Finished);
    RunUntil([&] { return driver->Finished; }, 60);
    EXPECT_TRUE(driver->Finished);
}

TEST_F(Race, AComputerDriverWithoutWaypointsSaysSoAndStays) {
    driver->Waypoints.clear();
    // Throws away the lines logged so far, so that the count below covers only the start without
    // waypoints.
    engine.Logger().TakeCaptured();
    driver->StartDriving();
    engine.Advance(1);
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "AiCarController on /Racer has no waypoints: the car stays where it is");
    // Finished is set although nothing was driven, so code that waits for the end of the race does
    // not wait for ever.
    EXPECT_TRUE(driver->Finished);
    EXPECT_NEAR(racer->Position().z, -400, 0.1f);
}

TEST_F(City, TheDrivingCameraFollowsBehindItsTargetAndJumpsToANewOne) {
    auto& chase = Find("DrivingCamera");
    auto* camera = chase.Get<DrivingCamera>();
    chase.SetActive(true);
    EXPECT_EQ(Camera::Rendering(engine), chase.Get<Camera>()) << "switched on last, it shows";
    // The place the camera aims for: Distance metres back along the car's direction and Height
    // metres up. No frame has run since it was switched on, so it must have been set there
    // directly.
    Vec3 behind = car->Position() - car->Forward() * camera->Distance + Vec3::Up() * camera->Height;
    EXPECT_LT(Vec3::Distance(chase.Position(), behind), 1e-3f) << "switched on, it stands behind the car at once";
    EXPECT_GT(Vec3::Dot(chase.Forward(), car->Forward()), 0.9f) << "looking the way the car goes";

    Drive();
    controller->Throttle = 1;
    engine.Advance(2);
    // The same place for the moving car. The camera has to be near it but not on it, which tells
    // easing from a rigid mount.
    Vec3 wanted = car->Position() - car->Forward() * camera->Distance + Vec3::Up() * camera->Height;
    EXPECT_LT(Vec3::Distance(chase.Position(), wanted), 3) << "it keeps up with the car";
    EXPECT_GT(Vec3::Distance(chase.Position(), wanted), 0.01f) << "easing in, a little behind";

    camera->Target = Find("Walker").SelfRef();
    engine.Frame(1 / 60.f);
    Vec3 walker = Find("Walker").Position();
    // One frame after the change of target. Distance plus Height is the longest way from the
    // walker to a place behind and above it, so easing across from the car would fail.
    EXPECT_LT(Vec3::Distance(chase.Position(), walker), camera->Distance + camera->Height);

    // The driving camera has no far clip apart from the Camera's: setting it must show on both.
    camera->SetFarClip(150);
    EXPECT_EQ(chase.Get<Camera>()->FarClip, 150);
    EXPECT_EQ(camera->FarClip(), 150);
}

// A lamp post just behind the parked car once it stands on the open ground, between the car and its chase camera.
class CityWithPole : public City {
protected:
    CityWithPole()
        : City([](Scene& s) {
              auto& pole = s.Create("Pole");
              pole.SetPosition({-300, 3, -303.5f});
              pole.Add<Collider>().Size = {0.3f, 6, 0.3f};
          }) {}
};

TEST_F(CityWithPole, TheDrivingCameraStandsInFrontOfAPoleThatWouldHideTheCar) {
    ToOpenGround();
    auto& chase = Find("DrivingCamera");
    auto* camera = chase.Get<DrivingCamera>();
    chase.SetActive(true);
    const float poleFront = -303.5f + 0.15f;
    EXPECT_GT(chase.Position().z, poleFront + camera->ClearRadius - 0.02f) << "switched on, it starts in front";
    engine.Advance(1);
    EXPECT_GT(chase.Position().z, poleFront + camera->ClearRadius - 0.02f) << "and stays there";
    Vec3 toCar = car->Position() - chase.Position();
    auto seen = engine.Service<PhysicsWorld>().Raycast(chase.Position(), toCar, toCar.Length());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Object.Get(), car) << "nothing stands between the camera and the car";

    Find("Pole").SetActive(false);
    engine.Advance(2);
    Vec3 behind = car->Position() - car->Forward() * camera->Distance + Vec3::Up() * camera->Height;
    EXPECT_LT(Vec3::Distance(chase.Position(), behind), 0.05f) << "with the pole gone it eases back out";
}

TEST(DrivingCameraRig, AddsItsOwnCameraOnlyWhenItHasNone) {
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [](Scene& s) {
        auto& rig = s.Create("VehicleCamera");
        rig.Add<DrivingCamera>();
        auto& withLens = s.Create("WithLens");
        withLens.Add<DrivingCamera>();
        // The arm and its camera are added after DrivingCamera, so the rig cannot decide at the
        // moment it is added whether it needs a camera of its own.
        auto& arm = s.Create("Arm", &withLens);
        arm.Add<Camera>();
    });
    engine.LoadSceneNow("S");
    auto& scene = engine.ActiveScene();
    EXPECT_NE(scene.Find("VehicleCamera")->Get<Camera>(), nullptr);
    EXPECT_EQ(scene.Find("WithLens")->Get<Camera>(), nullptr);
    scene.Find("WithLens")->Get<DrivingCamera>()->SetFarClip(80);
    EXPECT_EQ(scene.Find("Arm")->Get<Camera>()->FarClip, 80) << "the far clip reaches the camera below it";
}

TEST_F(City, KitSettingsTakeTheThreeControlModesOnly) {
    auto& settings = engine.Service<VehicleSettings>();
    // The rows build on each other. A refused mode must leave the one before it, so 3 and -1 both
    // keep the Tilt set by the second row; the order must stay.
    const struct {
        int mode;
        bool taken;
        VehicleControlMode after;
    } cases[] = {{2, true, VehicleControlMode::Wheel},
                 {1, true, VehicleControlMode::Tilt},
                 {3, false, VehicleControlMode::Tilt},
                 {-1, false, VehicleControlMode::Tilt},
                 {0, true, VehicleControlMode::Buttons}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(settings.SetControlMode(c.mode), c.taken);
        EXPECT_EQ(settings.ControlMode, c.after);
    }
    settings.TouchControls = true;
    engine.RegisterScene("Other", [](Scene&) {});
    engine.LoadSceneNow("Other");
    // The service is fetched again after the change of scene, so this checks what the engine holds
    // now and not an old reference.
    EXPECT_TRUE(engine.Service<VehicleSettings>().TouchControls) << "the settings outlive the scene";
}

TEST_F(Race, TheActivePlayerVehicleIsTheCarThePlayerDrivesNow) {
    auto& settings = engine.Service<VehicleSettings>();
    EXPECT_FALSE(settings.ActivePlayerVehicle()) << "on foot";
    Drive();
    EXPECT_EQ(settings.ActivePlayerVehicle().Get(), controller);
    // The racer now runs its engine as well, but the player's car was started by the player and
    // stays the active one.
    driver->StartDriving();
    EXPECT_EQ(settings.ActivePlayerVehicle().Get(), controller) << "a computer-driven car does not take over";
    controller->StopEngine();
    EXPECT_FALSE(settings.ActivePlayerVehicle()) << "out of the car";
}

}  // namespace
}  // namespace carlot
