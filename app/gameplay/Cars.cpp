#include <algorithm>

#include "app/gameplay/GamePlayBuilder.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "platform/core/Log.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/Recovery.h"
#include "world/TriggerHandler.h"

namespace carlot {

namespace {

constexpr std::string_view kCarLocations[] = {"MarketPlace", "NeighbourHood", "JunkYard"};

}  // namespace

// Every car of the catalogue stands where city.json places it, at the location its entry names, with its seller.
void GamePlayBuilder::BuildCarsForSale(const JsonValue& city) {
    m_cars = &Make("Cars", nullptr);
    m_sellerSpot = PoseOf(city["sellerSpot"]);
    const std::vector<JsonValue> placements = ListOf(city["cars"]);
    for (const auto& placement : placements) {
        std::string id = placement["id"].Text();
        const CarCatalogue::Entry* entry = m_catalogue.Find(id);
        if (!entry) {
            m_log.Error("GamePlay: city.json places car \"" + id + "\", which cars.json does not list; it is left out");
            continue;
        }
        m_carsForSale.push_back({entry, placement});
    }
    for (const auto& entry : m_catalogue.Cars())
        if (std::none_of(m_carsForSale.begin(), m_carsForSale.end(),
                         [&](const CarPlacement& p) { return p.entry->id == entry.id; }))
            m_log.Error("GamePlay: car " + entry.id + " of cars.json has no place in city.json; it is not in the city");

    BuildMarketPlace();
    BuildNeighbourHood();
    BuildJunkYard();
    // A car whose entry names no location of its own still stands where city.json places it.
    for (const auto& p : m_carsForSale)
        if (std::find(std::begin(kCarLocations), std::end(kCarLocations), p.entry->location) == std::end(kCarLocations))
            BuildCar(*p.entry, *m_cars, PoseOf(p.json, kRideHeight), m_sellerSpot);
}

void GamePlayBuilder::BuildCarsAt(std::string_view location) {
    for (const auto& p : m_carsForSale)
        if (p.entry->location == location) BuildCar(*p.entry, *m_cars, PoseOf(p.json, kRideHeight), m_sellerSpot);
}

// A car of the world: its catalogue data, a body that parks (kinematic) until someone drives it, and the children
// the game reaches by index: 0 the seller beside it (also where the walker gets out), 1 the dirt, 2 the damage.
SceneObject& GamePlayBuilder::BuildCar(const CarCatalogue::Entry& entry, SceneObject& parent, const Pose& pose,
                                       const Pose& sellerSpot) {
    SceneObject& car = Make(entry.id, &parent, pose);
    car.Tag = "Cars";
    auto& data = car.Add<CarEntity>();
    car.Add<TriggerHandler>();
    CarCatalogue::Apply(entry, data);
    Mesh(car, MeshRenderer::Kind::CarBody, kCarBody, data.CarMat);
    auto& body = car.Add<RigidBody>();
    body.Mass = 1200;
    body.IsKinematic = true;
    Solid(car, {1.8f, 0.8f, 4.2f}, {0, 0.15f, 0});
    car.Add<CarController>().SetEnabled(false);
    // Back on the road when it is on its roof, wedged, or below the ground; the driving HUD offers it.
    auto& recovery = car.Add<Recovery>();
    recovery.Roads = m_roads;
    recovery.RideHeight = kRideHeight;
    if (SceneObject* offer = m_hudLayout.Find("RecoverCarBtn")) recovery.Offer = offer->SelfRef();
    car.Add<MinimapCamera>().SetEnabled(false);
    auto& icon = car.Add<MinimapItem>();
    icon.Icon = MinimapItem::Kind::Arrow;  // shown while the player drives it: the player's arrow
    icon.IconColor = kPlayerArrow;
    icon.IconSize = 9;
    icon.SetEnabled(false);

    SceneObject& seller = Make("Seller", &car);
    seller.SetLocalPosition(sellerSpot.position - Vec3{0, kRideHeight, 0});
    seller.SetLocalRotation(sellerSpot.rotation);
    Person(seller, {0.55f, 0.45f, 0.3f, 1}, "Seller");
    SceneObject& dirt = Make("Dirt", &car);
    Mesh(dirt, MeshRenderer::Kind::Box, kCarBody + Vec3{0.04f, -0.5f, 0.04f}, Paint({0.42f, 0.33f, 0.2f, 0.7f}));
    dirt.SetActive(false);
    SceneObject& damage = Make("Damage", &car);
    damage.SetLocalPosition({0.7f, 0.2f, 1.6f});
    Mesh(damage, MeshRenderer::Kind::Box, {0.6f, 0.5f, 1.2f}, Paint({0.15f, 0.13f, 0.12f, 1}));
    damage.SetActive(false);
    // The volume the walker touches to look at the car, on an owned car too (whose seller has gone home).
    SceneObject& reach = Make("Reach", &car);
    Zone(reach, "", {4, 2, 6.5f}, {0, 0.6f, 0});

    m_inventory->AllCars.push_back(car.SelfRef());
    return car;
}

}  // namespace carlot
