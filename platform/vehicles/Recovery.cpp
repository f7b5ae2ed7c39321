#include "platform/vehicles/Recovery.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/VehicleSettings.h"

namespace carlot {

CARLOT_REFLECT(Recovery, FIELD(Roads), FIELD(GroundHeight), FIELD(FallenDepth), FIELD(AutoRecoverAfter),
               FIELD(TippedAngle), FIELD(TippedSeconds), FIELD(StuckSeconds), FIELD(RideHeight), FIELD(ClearRadius),
               FIELD(Offer), OP(Recover));

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kTryingThrottle = 0.2f;  ///< pedal that counts as trying to drive
constexpr float kGoingNowhereKmh = 2;
constexpr float kSpotSpacing = 7;  ///< metres along the road between the spots tried
constexpr int kSpotsEachWay = 6;

}  // namespace

Recovery::Trouble Recovery::Current() const {
    if (m_belowFor > 0) return Trouble::BelowGround;
    if (m_tippedFor >= TippedSeconds) return Trouble::Tipped;
    if (m_stuckFor >= StuckSeconds) return Trouble::Stuck;
    return Trouble::None;
}

std::string_view Recovery::Describe(Trouble trouble) {
    switch (trouble) {
        case Trouble::BelowGround:
            return "fell below the ground";
        case Trouble::Tipped:
            return "lay on its side or roof";
        case Trouble::Stuck:
            return "was stuck";
        case Trouble::None:
            break;
    }
    return "was recovered";
}

void Recovery::OnPhysicsStep() {
    const SceneObject& owner = Owner();
    if (!m_settings) {
        m_car = owner.GetRef<CarController>();
        m_hasCar = !m_car.Empty();
        m_settings = &GetEngine().Service<VehicleSettings>();
    }
    // An object that has not moved since it was last looked at, is in no trouble and is not the player's car has
    // nothing new to show: the city's parked cars cost next to nothing here.
    const bool playerCar = m_hasCar && m_car.SameTargetAs(m_settings->LastPlayerVehicle());
    const std::uint64_t pose = owner.PoseVersion();
    if (pose == m_lastPose && !playerCar && !m_offered && m_belowFor == 0 && m_tippedFor == 0 && m_stuckFor == 0)
        return;
    m_lastPose = pose;
    const bool driven = playerCar && Driven();
    const float seconds = Clock().FixedDeltaTime;
    if (owner.Position().y < GroundHeight - FallenDepth) {
        m_belowFor += seconds;
        if (m_belowFor >= AutoRecoverAfter) {
            Recover();
            return;
        }
    } else {
        m_belowFor = 0;
    }

    float upright = owner.Rotation().Rotate(Vec3::Up()).y;
    m_tippedFor = upright < std::cos(TippedAngle * kDegrees) ? m_tippedFor + seconds : 0;

    // Stuck: the pedal held without getting anywhere, or no wheel on the ground. A car found stuck stays so, with
    // the pedal let go, until it gets going again: the player has time to press for help.
    const CarController* car = m_car.Get();
    if (car && car->Drives()) {
        bool anyWheelDown = car->Wheels().empty();
        for (const auto& wheel : car->Wheels()) anyWheelDown |= wheel.Grounded;
        bool going = std::fabs(car->SpeedKmh()) >= kGoingNowhereKmh && anyWheelDown;
        bool trying = std::fabs(car->Throttle) >= kTryingThrottle;
        if (going)
            m_stuckFor = 0;
        else if (trying || !anyWheelDown)
            m_stuckFor += seconds;
        else if (m_stuckFor < StuckSeconds)
            m_stuckFor = 0;
    } else {
        m_stuckFor = 0;
    }

    if (driven || m_offered) ShowOffer(driven && Current() != Trouble::None);
}

void Recovery::OnDisabled() {
    if (m_offered) ShowOffer(false);
    m_belowFor = m_tippedFor = m_stuckFor = 0;
}

bool Recovery::Recover() {
    SceneObject& owner = Owner();
    const Trouble trouble = Current();
    RoadGraph* roads = FindRoads();
    auto spot = roads ? roads->NearestSpot(owner.Position()) : std::nullopt;
    if (!spot) {
        Logger().Error("Recovery: " + owner.Path() + " " + std::string(Describe(trouble)) +
                       ", but the scene has no roads to put it back on; it stays where it is");
        return false;
    }
    Vec3 heading = owner.Forward();
    Vec3 along = Vec3::Dot(Vec3{heading.x, 0, heading.z}, spot->Along) < 0 ? spot->Along * -1.0f : spot->Along;

    // The nearest spot with room for it, stepping along the road both ways from the nearest point.
    auto& world = GetEngine().Service<PhysicsWorld>();
    auto clear = [&](Vec3 at) {
        Vec3 middle = at + Vec3{0, ClearRadius + 0.15f, 0};
        return world.CapsuleOverlaps(ClearRadius, 2 * ClearRadius, middle, &owner).empty();
    };
    Vec3 place = spot->Point;
    for (int k = 0; k <= 2 * kSpotsEachWay; ++k) {
        float offset = static_cast<float>((k + 1) / 2) * kSpotSpacing * (k % 2 == 1 ? 1.0f : -1.0f);
        Vec3 at = spot->Point + spot->Along * offset;
        if (clear(at)) {
            place = at;
            break;
        }
    }

    owner.SetPose(place + Vec3{0, RideHeight, 0}, Quat::LookRotation(along));
    if (auto* body = owner.Get<RigidBody>(); body && !body->IsKinematic) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    m_belowFor = m_tippedFor = m_stuckFor = 0;
    if (m_offered) ShowOffer(false);
    char where[64];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", place.x, place.z);
    Logger().Info("Recovery: " + owner.Path() + " " + std::string(Describe(trouble)) +
                  ": put back upright on the road at " + where);
    return true;
}

RoadGraph* Recovery::FindRoads() const {
    if (RoadGraph* roads = Roads.Get()) return roads;
    return GetScene().FindComponent<RoadGraph>();
}

bool Recovery::Driven() const {
    const CarController* car = m_car.Get();
    return car && car->Drives() && m_settings && m_settings->ActivePlayerVehicle().Get() == car;
}

void Recovery::ShowOffer(bool shown) {
    m_offered = shown;
    if (SceneObject* offer = Offer.Get(); offer && offer->ActiveSelf() != shown) offer->SetActive(shown);
}

}  // namespace carlot
