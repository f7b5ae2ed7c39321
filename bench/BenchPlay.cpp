#include "bench/BenchPlay.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/GamePlayScene.h"
#include "bench/BenchCruiser.h"
#include "bench/BenchStroller.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "platform/vehicles/CarController.h"
#include "tests/platform/QuietOptions.h"
#include "world/GameManager.h"
#include "world/selfDistruct.h"

namespace carlot {

namespace {

constexpr float kRideHeight = 0.6f;  ///< as the city parks its cars

// Rows of 34 cars facing east, 8 m apart along a row and 5 m between rows: their reach volumes (4 m by 6.5 m) never
// touch, so parking them adds no contacts.
void ParkExtraCars(Scene& scene, int count) {
    const SceneObject* model = scene.Find("Car15");
    // A count of 0 leaves no ExtraCars object either, so the plain scene's object count is
    // unchanged.
    if (!model || count <= 0) return;
    SceneObject& rows = scene.Create("ExtraCars");
    for (int i = 0; i < count; ++i) {
        // Index 35 is the second car of the second row: x = -100 + 8 = -92, z = -130 - 5 = -135.
        Vec3 at{-100 + 8.0f * static_cast<float>(i % 34), kRideHeight, -130 - 5.0f * static_cast<float>(i / 34)};
        SceneObject& car = scene.Instantiate(*model, at, Quat::Euler(0, 90, 0), &rows);
        car.Name = "Extra" + std::to_string(i);
        if (auto* data = car.Get<CarEntity>()) data->CarID = car.Name;
    }
}

}  // namespace

std::vector<std::string> MarketCarIds() {
    std::vector<std::string> ids;
    for (int i = 1; i <= 25; ++i) ids.push_back((i < 10 ? "Car0" : "Car") + std::to_string(i));
    return ids;
}

BenchPlay::BenchPlay(int extraParkedCars) : engine(testing::QuietOptions()) {
    GameManager::ResetStatics();
    engine.Prefs().SetInt("FirstVisit", 2);
    engine.RegisterScene("GamePlay", [extraParkedCars](Scene& scene) {
        BuildGamePlay(scene);
        ParkExtraCars(scene, extraParkedCars);
    });
    engine.LoadSceneNow("GamePlay");
    Run(2);
}

GameManager& BenchPlay::Game() {
    return *GameManager::Instance;
}

SceneObject& BenchPlay::Car(std::string_view id) {
    // Goes by CarID, not by object name; empty entries and cars without a CarEntity are passed
    // over.
    for (const auto& car : CarInventory::Instance->AllCars)
        if (car && car->Get<CarEntity>() && car->Get<CarEntity>()->CarID == id) return *car;
    throw std::invalid_argument("the city has no car " + std::string(id));
}

void BenchPlay::OwnCars(const std::vector<std::string>& ids) {
    std::string list = "{\"list\":[";
    for (const auto& id : ids) {
        const CarEntity& data = *Car(id).Get<CarEntity>();
        if (list.back() != '[') list += ',';
        list += SavedText({data.CarID, data.carName, data.carModel, data.carYear, data.carPrice, {}});
        engine.Prefs().SetInt(id, 2);
    }
    engine.Prefs().SetString("CarList", list + "]}");
    engine.Prefs().Flush();
    engine.LoadSceneNow("GamePlay");
    Run(2);
}

void BenchPlay::PlayerDrives(SceneObject& car, Vec3 where) {
    car.SetPosition(where + Vec3{0, kRideHeight, 0});
    // RidePurchasedCar takes no argument, so the car is named through HighlightedCar first.
    Game().HighlightedCar = car.SelfRef();
    Game().RidePurchasedCar();
    car.Add<BenchCruiser>();
    m_driven.push_back(car.SelfRef());
}

void BenchPlay::DriveAlone(SceneObject& car, Vec3 where) {
    car.SetPosition(where + Vec3{0, kRideHeight, 0});
    if (auto* entity = car.Get<CarEntity>()) entity->parked = false;
    auto* controller = car.Get<CarController>();
    if (controller) controller->SetEnabled(true);
    // A kinematic body does not respond to forces, so it is released before the engine starts.
    if (auto* body = car.Get<RigidBody>()) body->SetKinematic(false);
    if (controller) controller->StartEngine();
    car.Add<BenchCruiser>();
    m_driven.push_back(car.SelfRef());
}

void BenchPlay::CallBuyers(int count) {
    // Stops after 100 tries, so fewer than `count` may stand at the end; each try that calls a
    // buyer also plays one frame.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int standing = 0;
        for (SceneObject* buyer : ActiveScene().FindAllByTag("Buyer"))
            if (!buyer->DestroyRequested()) ++standing;
        if (standing >= count) break;
        // A buyer sent to a car that is not parked never comes, but counts: the count is put back to who stands.
        Game().BuyersSpawned = standing;
        Game().SpawnBuyerNearPlayer();
        engine.Frame(1.0f / 60);  // their first frame starts their patience
        // Cancels the pending calls of every buyer found, not just the newest, so those timers do
        // not run on into the measurement.
        for (SceneObject* buyer : ActiveScene().FindAllByTag("Buyer"))
            if (auto* patience = buyer->Get<selfDistruct>()) patience->CancelCalls();
    }
}

void BenchPlay::Stroll() {
    if (SceneObject* walker = Game().FPS_Character.Get()) walker->Add<BenchStroller>();
}

}  // namespace carlot

namespace carlot {

void BenchPlay::Report(benchmark::State& state) {
    for (const auto& line : engine.Logger().Captured())
        if (line.level == LogLevel::Error) {
            state.SkipWithError(line.text.c_str());
            return;
        }
    state.counters["objects"] = static_cast<double>(ActiveScene().Objects().size());
    auto& world = engine.Service<PhysicsWorld>();
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
    state.counters["driving_cars"] = static_cast<double>(world.DrivingCarCount());
    // With nothing driven, slowest_kmh is left out rather than shown as 0.
    if (m_driven.empty()) return;
    float slowest = 1e9f;
    // A reference whose object is gone is skipped; a car rolling backwards counts by its absolute
    // speed.
    for (const auto& car : m_driven)
        if (auto* controller = car ? car->Get<CarController>() : nullptr)
            slowest = std::min(slowest, std::abs(controller->SpeedKmh()));
    state.counters["slowest_kmh"] = slowest;
}

}  // namespace carlot
