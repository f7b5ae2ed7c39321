#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/GamePlayScene.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/Walker.h"
#include "tests/platform/QuietOptions.h"
#include "tools/TestCityScene.h"
#include "world/GameManager.h"

namespace carlot {
namespace {

// Holds a car near a speed, as a driver would, so it keeps going round for the whole measurement.
class BenchCruise : public Component {
    CARLOT_COMPONENT(BenchCruise)
public:
    float Speed = 40;  ///< km/h
    float Steer = 0;
    void OnPhysicsStep() override {
        if (auto* car = Owner().Get<CarController>()) {
            car->Steer = Steer;
            car->Throttle = car->SpeedKmh() < Speed ? 0.6f : 0.0f;
        }
    }
};

// Walks the player round a wide circle by the office, sweeping the walker's capsule through the city every step.
class BenchStroll : public Component {
    CARLOT_COMPONENT(BenchStroll)
public:
    float TurnDegrees = 0.5f;  ///< per frame
    void OnFrame() override {
        if (auto* walker = Owner().Get<Walker>()) {
            walker->SetInput(1, 0, false);
            walker->Turn(TurnDegrees);
        }
    }
};

SceneObject& StaticBox(Scene& s, const std::string& name, Vec3 center, Vec3 size, bool trigger = false) {
    auto& box = s.Create(name);
    box.SetPosition(center);
    auto& collider = box.Add<Collider>();
    collider.Size = size;
    collider.IsTrigger = trigger;
    return box;
}

constexpr float kPi = 3.14159265358979f;
constexpr Vec3 kRingCentre{600, 0, 0};  ///< the open ground east of the city where cars drive round
constexpr float kRingRadius = 60;

// 200 buildings on a 20 x 10 grid of 40 m blocks, 40 trigger zones in its streets and on the driving ring, 28 cars
// parked along the streets, and two on the ring east of the city: one driven, one computer-driven.
void BuildBenchCity(Scene& s, bool allDriving, int parkedCars = 28) {
    StaticBox(s, "Ground", {200, -0.5f, 0}, {2000, 1, 2000});
    int n = 0;
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 10; ++k) {
            float height = 10 + static_cast<float>((i * 7 + k * 3) % 20);
            StaticBox(s, "Building" + std::to_string(n++),
                      {-380 + 40.0f * static_cast<float>(i), height / 2, -180 + 40.0f * static_cast<float>(k)},
                      {20, height, 20});
        }
    for (int z = 0; z < 36; ++z)
        StaticBox(s, "Zone" + std::to_string(z),
                  {-360 + 40.0f * static_cast<float>(z % 18), 1.5f, -160 + 80.0f * static_cast<float>(z / 18)},
                  {8, 3, 8}, true);
    for (int z = 0; z < 4; ++z) {
        float a = kPi / 2 * static_cast<float>(z) + kPi / 4;
        StaticBox(s, "RingZone" + std::to_string(z),
                  kRingCentre + Vec3{std::sin(a) * kRingRadius, 1.5f, std::cos(a) * kRingRadius}, {8, 3, 8}, true);
    }

    for (int c = 0; c < parkedCars; ++c) {
        // Parked along the north-south streets; or, all driving, each round its own small circle south of the ring.
        Vec3 at =
            allDriving
                ? kRingCentre +
                      Vec3{-150 + 40.0f * static_cast<float>(c % 7), 0.55f, -200 + 40.0f * static_cast<float>(c / 7)}
                : Vec3{-354 + 40.0f * static_cast<float>(c % 14), 0.55f, -120 + 80.0f * static_cast<float>(c / 14)};
        auto& car = BuildTestCar(s, "Parked" + std::to_string(c), at, !allDriving);
        if (allDriving) {
            auto& cruise = car.Add<BenchCruise>();
            cruise.Speed = 20;
            cruise.Steer = 1;
        }
    }
    auto& player = BuildTestCar(s, "Player", kRingCentre + Vec3{0, 0.55f, -20}, false);
    auto& cruise = player.Add<BenchCruise>();
    cruise.Speed = 40;
    cruise.Steer = 0.5f;
    auto& rival = BuildTestCar(s, "Rival", kRingCentre + Vec3{-kRingRadius, 0.55f, 0}, false);
    auto& driver = rival.Add<AiCarController>();
    driver.SetEnabled(false);
    driver.Loop = true;
    auto& ring = s.Create("Ring");
    for (int i = 0; i < 24; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 24;
        auto& point = s.Create("Point", &ring);
        point.SetPosition(kRingCentre + Vec3{-std::cos(a) * kRingRadius, 0, std::sin(a) * kRingRadius});
        driver.Waypoints.push_back(point.SelfRef());
    }
}

void StartDriving(Engine& engine, bool allDriving) {
    Scene& scene = engine.ActiveScene();
    scene.Find("Player")->Get<CarController>()->StartEngine();
    if (allDriving)
        for (int c = 0; c < 28; ++c) scene.Find("Parked" + std::to_string(c))->Get<CarController>()->StartEngine();
    scene.Find("Rival")->Get<AiCarController>()->StartDriving();
    engine.Advance(3);  // everyone under way
}

void StepCity(benchmark::State& state, bool allDriving, int parkedCars = 28, bool paused = false) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("City", [=](Scene& s) { BuildBenchCity(s, allDriving, parkedCars); });
    engine.LoadSceneNow("City");
    StartDriving(engine, allDriving);
    if (paused) engine.Clock().TimeScale = 0;
    auto& world = engine.Service<PhysicsWorld>();
    for (auto _ : state) engine.Frame(1 / 60.f);  // one frame of 1/60 s: exactly one physics step
    state.counters["driving_cars"] = static_cast<double>(world.DrivingCarCount());
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["awake"] = static_cast<double>(world.AwakeCount());
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
}

// One physics step of the city with 28 cars parked (kinematic), one driven and one computer-driven.
void BM_PhysicsStepCityTwoCarsDriving(benchmark::State& state) {
    StepCity(state, false);
}
BENCHMARK(BM_PhysicsStepCityTwoCarsDriving)->Unit(benchmark::kMicrosecond);

// The same frame paused (no physics step): the engine's own work on the city's objects, to take off the above.
void BM_FrameCityPaused(benchmark::State& state) {
    StepCity(state, false, 28, true);
}
BENCHMARK(BM_FrameCityPaused)->Unit(benchmark::kMicrosecond);

// The same city without the 28 parked cars: what parking costs is the difference.
void BM_PhysicsStepCityTwoCarsNoneParked(benchmark::State& state) {
    StepCity(state, false, 0);
}
BENCHMARK(BM_PhysicsStepCityTwoCarsNoneParked)->Unit(benchmark::kMicrosecond);

// The same with all 30 cars driving.
void BM_PhysicsStepCityAllCarsDriving(benchmark::State& state) {
    StepCity(state, true);
}
BENCHMARK(BM_PhysicsStepCityAllCarsDriving)->Unit(benchmark::kMicrosecond);

// A ray cast across the city: along a street past 20 blocks, and diagonally over and through the buildings.
void RayAcross(benchmark::State& state, Vec3 from, Vec3 to) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("City", [](Scene& s) { BuildBenchCity(s, false); });
    engine.LoadSceneNow("City");
    engine.Advance(0.1f);
    auto& world = engine.Service<PhysicsWorld>();
    Vec3 direction = to - from;
    float length = direction.Length();
    bool hit = false;
    for (auto _ : state) {
        auto found = world.Raycast(from, direction, length);
        hit = found.has_value();
        benchmark::DoNotOptimize(found);
    }
    state.counters["hit"] = hit ? 1 : 0;
}

void BM_RaycastAlongAStreet(benchmark::State& state) {
    RayAcross(state, {-400, 1, -160}, {420, 1, -160});
}
BENCHMARK(BM_RaycastAlongAStreet)->Unit(benchmark::kMicrosecond);

void BM_RaycastDiagonallyOverTheCity(benchmark::State& state) {
    RayAcross(state, {-400, 40, -200}, {400, 5, 200});
}
BENCHMARK(BM_RaycastDiagonallyOverTheCity)->Unit(benchmark::kMicrosecond);

// The play scene on foot, the player strolling by the office; `extraParkedCars` more copies of the city's first car
// stand parked in rows along the south edge of the ground, far from the walk.
void StrollGamePlay(benchmark::State& state, int extraParkedCars) {
    Engine engine(testing::QuietOptions());
    GameManager::ResetStatics();
    engine.Prefs().SetInt("FirstVisit", 2);
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.LoadSceneNow("GamePlay");
    Scene& scene = engine.ActiveScene();
    SceneObject* cars = scene.Find("Cars");
    const SceneObject* model = cars && cars->ChildCount() > 0 ? cars->Child(0) : nullptr;
    for (int c = 0; model && c < extraParkedCars; ++c) {
        Vec3 at{-300 + 15.0f * static_cast<float>(c % 40), model->Position().y,
                -300 + 7.0f * static_cast<float>(c / 40)};
        scene.Instantiate(*model, at, model->Rotation(), cars);
    }
    if (SceneObject* walker = scene.Find("FPS_Character")) walker->Add<BenchStroll>();
    engine.Advance(3);  // settled: what stands still has fallen asleep
    auto& world = engine.Service<PhysicsWorld>();
    for (auto _ : state) engine.Frame(1 / 60.f);
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["awake"] = static_cast<double>(world.AwakeCount());
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
}

void BM_PhysicsGamePlayOnFoot(benchmark::State& state) {
    StrollGamePlay(state, 0);
}
BENCHMARK(BM_PhysicsGamePlayOnFoot)->Unit(benchmark::kMicrosecond);

// What parked cars cost on foot is the difference from the above.
void BM_PhysicsGamePlayOnFoot400MoreParked(benchmark::State& state) {
    StrollGamePlay(state, 400);
}
BENCHMARK(BM_PhysicsGamePlayOnFoot400MoreParked)->Unit(benchmark::kMicrosecond);

CARLOT_REFLECT(BenchCruise, FIELD(Speed), FIELD(Steer));
CARLOT_REFLECT(BenchStroll, FIELD(TurnDegrees));

}  // namespace
}  // namespace carlot
