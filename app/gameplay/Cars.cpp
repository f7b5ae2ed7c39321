#include <algorithm>
#include <cmath>
#include <map>

#include "app/gameplay/GamePlayBuilder.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "platform/core/Log.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/Recovery.h"
#include "platform/visuals/CarLook.h"
#include "platform/visuals/ModelLook.h"
#include "world/TriggerHandler.h"

namespace carlot {

namespace {

constexpr float kSellerReach = 2.0f;            ///< metres round a seller within which the walker can talk to them
constexpr Vec3 kCarBodySize{1.8f, 0.8f, 4.2f};  ///< the solid box of a car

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

// Cars that stand side by side, facing the same way, stand in the bays of a car park: one patch of asphalt under
// each group, with a line between neighbours. A car on its own gets a bay of its own.
void GamePlayBuilder::BuildCarLots(std::string_view location) {
    struct Spot {
        Pose pose;
        float across;  ///< along the row
    };
    std::map<std::pair<int, int>, std::vector<Spot>> rows;  ///< by heading and by the row's line
    for (const auto& p : m_carsForSale) {
        if (p.entry->location != location) continue;
        Pose pose = PoseOf(p.json);
        Vec3 forward = pose.rotation.Rotate({0, 0, 1}), right = pose.rotation.Rotate({1, 0, 0});
        int heading = static_cast<int>(std::lround(std::atan2(forward.x, forward.z) * 57.29578f / 5));
        int line = static_cast<int>(std::lround(Vec3::Dot(pose.position, forward)));
        rows[{heading, line}].push_back({pose, Vec3::Dot(pose.position, right)});
    }
    SceneObject& root = Make(std::string(location) + "CarPark", m_city);
    auto surface = Paint({0.27f, 0.27f, 0.28f, 1});
    int k = 0;
    for (auto& [key, spots] : rows) {
        std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.across < b.across; });
        float closest = 1e9f;
        for (std::size_t i = 1; i < spots.size(); ++i)
            closest = std::min(closest, spots[i].across - spots[i - 1].across);
        const float bay = std::min(closest, 4.6f);
        for (std::size_t first = 0; first < spots.size();) {
            std::size_t last = first;
            while (last + 1 < spots.size() && spots[last + 1].across - spots[last].across < closest * 1.6f) ++last;
            const Pose& a = spots[first].pose;
            Vec3 right = a.rotation.Rotate({1, 0, 0});
            float from = spots[first].across - bay * 0.5f - 0.4f, to = spots[last].across + bay * 0.5f + 0.4f;
            Vec3 center = a.position + right * ((from + to) * 0.5f - spots[first].across);
            SceneObject& lot = Make("Lot" + std::to_string(k++), &root, {center.x, 0.012f, center.z}, a.rotation);
            Mesh(lot, MeshRenderer::Kind::Box, {to - from, 0.02f, 6.6f}, surface);
            auto& look = lot.Add<ModelLook>();
            look.Model = "lot";
            for (std::size_t i = first; i <= last; ++i)
                for (float edge : {-0.5f, 0.5f}) {
                    float x = spots[i].across + edge * bay - (from + to) * 0.5f;
                    if (look.Parameters.empty() || std::abs(look.Parameters.back() - x) > 0.05f)
                        look.Parameters.push_back(x);
                }
            first = last + 1;
        }
    }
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
    auto& body = car.Add<RigidBody>();
    body.Mass = 1200;
    body.IsKinematic = true;
    Solid(car, kCarBodySize, {0, 0.15f, 0});
    auto& controller = car.Add<CarController>();
    controller.SetEnabled(false);
    CarBody(car, entry.look, data.CarMat);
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

    // Sellers dress for their trade: the dearer the market, the smarter the shirt.
    constexpr Color kSellerShirts[] = {{0.55f, 0.45f, 0.3f, 1},  {0.7f, 0.2f, 0.15f, 1}, {0.25f, 0.45f, 0.3f, 1},
                                       {0.85f, 0.85f, 0.82f, 1}, {0.2f, 0.3f, 0.55f, 1}, {0.6f, 0.55f, 0.2f, 1}};
    SceneObject& seller = Make("Seller", &car);
    seller.SetLocalPosition(sellerSpot.position - Vec3{0, kRideHeight, 0});
    seller.SetLocalRotation(sellerSpot.rotation);
    Person(seller, kSellerShirts[m_inventory->AllCars.size() % std::size(kSellerShirts)], "Seller");
    // A seller is talked to from 2 m, as people do, not by walking into them. Facing the car, they are reached
    // from 2 m to either side and behind; in front the volume stops short of the car's body, never resting on it.
    if (auto* zone = seller.Get<Collider>()) {
        float toBody = std::fabs(sellerSpot.position.x) - kCarBodySize.x * 0.5f - 0.1f;
        zone->Shape = Collider::Kind::Box;
        zone->Size = {2 * kSellerReach, 2, kSellerReach + toBody};
        zone->Center = {0, 1.15f, (toBody - kSellerReach) * 0.5f};
    }
    // The dirt and the damage are laid on the body's own shape, the damage's dents in the car's paint.
    SceneObject& dirt = Make("Dirt", &car);
    Mesh(dirt, MeshRenderer::Kind::Box, kCarBody, Paint({0.4f, 0.31f, 0.19f, 0.62f}));
    dirt.Add<ModelLook>().Model = "CarDirt";
    dirt.SetActive(false);
    SceneObject& damage = Make("Damage", &car);
    Mesh(damage, MeshRenderer::Kind::Box, kCarBody, data.CarMat);
    damage.Add<ModelLook>().Model = "CarDamage";
    damage.SetActive(false);
    // The volume the walker touches to look at the car, on an owned car too (whose seller has gone home).
    SceneObject& reach = Make("Reach", &car);
    Zone(reach, "", {4, 2, 6.5f}, {0, 0.6f, 0});

    // The player's own cars are marked on the map while they stand somewhere; the one being driven is the arrow.
    SceneObject& mark = Make("MapMark", &car);
    MapMark(mark, MinimapItem::Kind::OwnedCar, kOwnedCarIcon, "Your car").ShownWhile =
        [entity = data.SelfAs<CarEntity>(), arrow = icon.SelfAs<MinimapItem>()] {
            const CarEntity* owned = entity.Get();
            const MinimapItem* driven = arrow.Get();
            return owned && owned->OwnedByPlayer() && !(driven && driven->Enabled());
        };

    m_inventory->AllCars.push_back(car.SelfRef());
    return car;
}

// A car's body as the renderer models it: the look's kind and proportions, its wheels where the car's controller
// (when it has one) puts them, standing on the ground below the object.
MeshRenderer& GamePlayBuilder::CarBody(SceneObject& car, const CarShape& shape, std::shared_ptr<Material> paint) {
    auto& look = car.Add<CarLook>();
    look.SetShape(shape);
    look.RideHeight = kRideHeight;
    if (const auto* controller = car.Get<CarController>()) {
        look.WheelRadius = controller->WheelRadius;
        look.WheelBase = controller->WheelBase;
    }
    return Mesh(car, MeshRenderer::Kind::CarBody, {shape.Width, shape.Height, shape.Length}, std::move(paint));
}

}  // namespace carlot
