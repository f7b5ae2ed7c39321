#include "app/ShowroomScene.h"

#include <cmath>

#include "app/FrontEndKit.h"
#include "app/GameAssets.h"
#include "frontend/AudioManager.h"
#include "platform/core/AmountText.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/visuals/Camera.h"
#include "viewers/BikeRotationScript.h"
#include "viewers/Demo.h"
#include "viewers/ShowroomHandler.h"

namespace carlot {

namespace {

constexpr int kBays = 3;
constexpr float kBayStep = 21;       ///< metres between bays, the pivot's sideways step
constexpr float kCarSpacing = 2.2f;  ///< metres between neighbours in a bay: a bay of 9 fits its 21 m
constexpr float kRowDistance = 10;   ///< metres from the pivot to the row of cars
constexpr float kPivotHeight = 1.1f;

std::string CaptionOf(const CarCatalogue::Entry& car) {
    return "<b>" + car.name + "</b> " + car.model + "  ·  " + std::to_string(car.year) + "  ·  $" +
           AmountText(car.price);
}

// A car the pivot can take: clicked through a trigger volume the size of its body, and turned by a body of its own
// that floats (no gravity) and touches nothing, so the cars never push each other about.
SceneObject& ShowroomCar(FrontEndKit& kit, const CarCatalogue::Entry& entry, SceneObject& bay, Vec3 position) {
    SceneObject& car = kit.DisplayCar(entry, &bay, position, 180);
    auto& volume = car.Add<Collider>();
    volume.Size = FrontEndKit::kCarBody;
    volume.IsTrigger = true;
    auto& body = car.Add<RigidBody>();
    body.Mass = 1200;
    body.UseGravity = false;
    return car;
}

void BuildHall(FrontEndKit& kit) {
    SceneObject& hall = kit.Make("Hall", nullptr);
    kit.Box("Floor", &hall, {0, -0.05f, 8}, {110, 0.1f, 50}, {0.62f, 0.63f, 0.66f, 1});
    kit.Box("BackWall", &hall, {0, 4, kRowDistance + 9}, {110, 8, 0.4f}, {0.86f, 0.84f, 0.8f, 1});
    for (int bay = 0; bay < kBays; ++bay) {
        float x = (bay - 1) * kBayStep;
        kit.Box("Stand" + std::to_string(bay), &hall, {x, 0.01f, kRowDistance}, {kBayStep - 1.5f, 0.02f, 6.5f},
                bay == 1 ? Color{0.25f, 0.3f, 0.42f, 1} : Color{0.3f, 0.26f, 0.24f, 1});
        kit.Box("Banner" + std::to_string(bay), &hall, {x, 6.2f, kRowDistance + 8.7f}, {kBayStep - 4, 1.4f, 0.1f},
                {0.96f, 0.71f, 0.13f, 1});
    }
    kit.SetSky({0.55f, 0.62f, 0.72f, 1}, {0.85f, 0.86f, 0.88f, 1});
}

}  // namespace

void BuildShowroomScene(Scene& scene) {
    FrontEndKit kit(scene, GameAssets::Folder());
    UiLayout screen = kit.BuildScreen("showroom.json");
    auto& showroom = kit.Make("Showroom", nullptr).Add<ShowroomHandler>();
    screen.WireFields(showroom, {"CarCaption", "InspectControls", "OrbitControls"});
    kit.BuildAudioManager();
    BuildHall(kit);

    // The cars in catalogue order, left bay first, each bay's row centred on it.
    const auto& cars = kit.Catalogue().Cars();
    SceneObject& bays = kit.Make("Bays", nullptr);
    const std::size_t perBay = (cars.size() + kBays - 1) / kBays;
    for (int bay = 0; bay < kBays; ++bay) {
        SceneObject& row = kit.Make("Bay" + std::to_string(bay), &bays, {(bay - 1) * kBayStep, 0, kRowDistance});
        std::size_t first = bay * perBay;
        std::size_t count = first < cars.size() ? std::min(perBay, cars.size() - first) : 0;
        for (std::size_t i = 0; i < count; ++i) {
            float across = (static_cast<float>(i) - (static_cast<float>(count) - 1) / 2) * kCarSpacing;
            const auto& entry = cars[first + i];
            SceneObject& car = ShowroomCar(kit, entry, row, row.Position() + Vec3{across, FrontEndKit::kRideHeight, 0});
            showroom.Cars.push_back(car.SelfRef());
            showroom.Captions.push_back(CaptionOf(entry));
        }
    }

    // The pivot at the middle bay, the camera a little behind and above it, so a car held in front of the pivot
    // is seen whole.
    SceneObject& pivot = kit.Make("ViewingPivot", nullptr, {0, kPivotHeight, 0});
    showroom.Inspector = pivot.Add<Demo>().SelfAs<Demo>();
    kit.CameraAt("InspectCamera", &pivot, pivot.Position() + Vec3{0, 0.8f, -3.5f}, Quat::Euler(6, 0, 0))
        .Get<Camera>()
        ->FieldOfView = 45;

    // The orbit stays high enough to pass over the neighbours' roofs.
    SceneObject& orbitView = kit.CameraAt("OrbitCamera", nullptr, {0, 4, -6}, Quat::Euler(30, 0, 0));
    auto& orbit = orbitView.Add<BikeRotationScript>();
    orbit.dtextance = 7.5f;
    orbit.yMinLimit = 15;
    orbit.yMaxLimit = 80;
    showroom.Orbit = orbit.SelfAs<BikeRotationScript>();
    orbitView.SetActive(false);

    kit.ConnectScreen(screen);
}

}  // namespace carlot
