#include <cmath>

#include "platform/physics/ExactRay.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/vehicles/CarController.h"

namespace carlot {

namespace {

// A car stands still this many steps with its engine off before its wheels leave the simulation. Standing on its
// springs it never reads quite still: the wheels' push for the next step is already in its vertical speed, and it
// trembles by a millimetre or so; a car that is really moving or tipping over is well beyond these.
constexpr int kRestStepsBeforeParking = 30;
constexpr float kRestGroundSpeed = 0.15f;   ///< m/s along the ground
constexpr float kRestVerticalSpeed = 0.5f;  ///< m/s up or down
constexpr float kRestTurnRate = 0.5f;       ///< rad/s

}  // namespace

// The wheels' rays: they stand on solid colliders only, never on triggers or on the car itself.
class CarRaycaster : public btVehicleRaycaster {
public:
    CarRaycaster(btCollisionWorld& world, std::uint64_t bodyId) : m_world(world), m_bodyId(bodyId) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        QueryFilter filter;
        filter.ignoreBody = m_bodyId;
        ExactRay ray(from, to, filter);
        ray.Run(m_world);
        if (!ray.Hit()) return nullptr;
        result.m_hitPointInWorld = ray.Point();
        result.m_hitNormalInWorld = ray.normal;
        result.m_distFraction = ray.fraction;
        return const_cast<btCollisionObject*>(ray.hitObject);
    }

private:
    btCollisionWorld& m_world;
    std::uint64_t m_bodyId;
};

CarRig::~CarRig() = default;

void PhysicsWorld::Impl::BuildRig(PhysicsEntry& e) {
    CarController& car = *e.car;
    auto rig = std::make_unique<CarRig>();
    rig->tuning.m_suspensionStiffness = car.SuspensionStiffness;
    rig->tuning.m_suspensionCompression = car.SuspensionCompression;
    rig->tuning.m_suspensionDamping = car.SuspensionRelaxation;
    rig->tuning.m_frictionSlip = car.TireGrip;
    rig->tuning.m_maxSuspensionTravelCm = car.SuspensionRestLength * 100;
    rig->tuning.m_maxSuspensionForce = e.mass * 40;
    rig->raycaster = std::make_unique<CarRaycaster>(world, e.bodyId);
    rig->vehicle = std::make_unique<btRaycastVehicle>(rig->tuning, e.Body(), rig->raycaster.get());
    rig->vehicle->setCoordinateSystem(0, 1, 2);
    float x = car.TrackWidth * 0.5f, z = car.WheelBase * 0.5f;
    const Vec3 corners[] = {
        {-x, car.WheelHeight, z}, {x, car.WheelHeight, z}, {-x, car.WheelHeight, -z}, {x, car.WheelHeight, -z}};
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& wheel = rig->vehicle->addWheel(ToBt(corners[i]), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                    car.SuspensionRestLength, car.WheelRadius, rig->tuning, i < 2);
        wheel.m_rollInfluence = car.RollInfluence;
    }
    car.m_wheels.assign(4, CarController::Wheel{});
    for (int i = 0; i < 4; ++i) car.m_wheels[i].Front = i < 2;
    e.rig = std::move(rig);
}

void PhysicsWorld::Impl::DriveCars(float seconds) {
    drivingCars = 0;
    bool parked = false;
    for (auto* entry : carEntries) {
        PhysicsEntry& e = *entry;
        if (!e.car) continue;
        CarController& car = *e.car;
        if (!e.inWorld || e.kinematic) {
            if (e.rig && e.rig->inWorld) {
                world.removeAction(e.rig->vehicle.get());
                e.rig->inWorld = false;
            }
            car.m_speedKmh = 0;
            parked = true;
            continue;
        }
        btRigidBody* body = e.Body();
        bool drives = car.Drives();
        if (!e.rig) BuildRig(e);
        CarRig& rig = *e.rig;
        if (!rig.inWorld) {
            // Parked on its wheels and asleep: nothing to do until it drives or something wakes it.
            if (!drives && !body->isActive()) continue;
            world.addAction(rig.vehicle.get());
            rig.inWorld = true;
            rig.restSteps = 0;
            body->activate(true);
        }
        btVector3 velocity = body->getLinearVelocity();
        btVector3 forwardAxis = body->getWorldTransform().getBasis().getColumn(2);
        float forwardSpeed = velocity.dot(forwardAxis);
        CarController::Drive drive = car.NextDrive(forwardSpeed, seconds);
        for (int i = 0; i < 4; ++i) {
            bool front = i < 2;
            float brake = drive.brake * 0.25f + (front ? 0.0f : drive.rearBrake * 0.5f);
            // Bullet's wheel either pulls or brakes; a braking wheel does not pull.
            rig.vehicle->applyEngineForce(brake > 0 ? 0.0f : drive.engine * 0.25f * e.mass, i);
            rig.vehicle->setBrake(brake * e.mass * seconds, i);
            rig.vehicle->setSteeringValue(front ? drive.steerRadians : 0.0f, i);
        }
        float speed = velocity.length();
        if (speed > 0.01f) body->applyCentralForce(-velocity * (speed * car.AirDrag * e.mass));
        if (drives) body->activate(true);
        float groundSpeed = btVector3(velocity.x(), 0, velocity.z()).length();
        bool still = groundSpeed < kRestGroundSpeed && std::abs(velocity.y()) < kRestVerticalSpeed &&
                     body->getAngularVelocity().length() < kRestTurnRate;
        rig.restSteps = !drives && still ? rig.restSteps + 1 : 0;
        if (rig.restSteps >= kRestStepsBeforeParking) {
            world.removeAction(rig.vehicle.get());
            rig.inWorld = false;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->setActivationState(ISLAND_SLEEPING);
            continue;
        }
        ++drivingCars;
    }
    // A car held by game code or switched off has nothing more to do until its mode changes, which lists it again.
    if (parked) std::erase_if(carEntries, [](const PhysicsEntry* e) { return !e->inWorld || e->kinematic; });
}

void PhysicsWorld::Impl::ReadCars() {
    for (auto* entry : carEntries) {
        PhysicsEntry& e = *entry;
        if (!e.car || !e.rig || !e.rig->inWorld) continue;
        btRigidBody* body = e.Body();
        btVector3 forwardAxis = body->getWorldTransform().getBasis().getColumn(2);
        e.car->m_speedKmh = body->getLinearVelocity().dot(forwardAxis) * 3.6f;
        auto& wheels = e.car->m_wheels;
        for (int i = 0; i < 4 && i < static_cast<int>(wheels.size()); ++i) {
            const btWheelInfo& info = e.rig->vehicle->getWheelInfo(i);
            wheels[i].Grounded = info.m_raycastInfo.m_isInContact;  // before the update below clears it
            e.rig->vehicle->updateWheelTransform(i, true);
            wheels[i].Position = FromBt(info.m_worldTransform.getOrigin());
            wheels[i].Rotation = FromBt(info.m_worldTransform.getRotation());
        }
    }
}

void PhysicsWorld::Add(CarController& car) {
    if (car.m_registration.world) return;
    car.m_registration.world = this;
    m_impl->cars.push_back(&car);
    for (auto& e : m_impl->entries)
        if (e->kind == EntryKind::Body && e->object == &car.Owner()) m_impl->carsToMatch.push_back(e->id);
    m_impl->topologyDirty = true;
}

void PhysicsWorld::Remove(CarController& car) {
    if (car.m_registration.world != this) return;
    std::erase(m_impl->cars, &car);
    for (auto& e : m_impl->entries)
        if (e->car == &car) {
            if (e->rig && e->rig->inWorld) m_impl->world.removeAction(e->rig->vehicle.get());
            e->rig.reset();
            e->car = nullptr;
            m_impl->carsToMatch.push_back(e->id);  // another car on the object may drive it
        }
    car.m_registration = {};
    m_impl->topologyDirty = true;
    m_impl->listsDirty = true;
}

std::size_t PhysicsWorld::DrivingCarCount() const {
    return m_impl->drivingCars;
}

}  // namespace carlot
