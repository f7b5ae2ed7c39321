/*
 * Steers a car along its waypoints by writing the pedals and wheel of the CarController beside it
 * each physics step. Restart resets the run and readies the car; each step then moves m_current
 * past reached waypoints, steers at the next one and holds the speed near PlannedSpeed. Input
 * stays on the car until overwritten, so finishing and switching off both end in Hold.
 */
#include "platform/vehicles/AiCarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/vehicles/CarController.h"

namespace carlot {

CARLOT_REFLECT(AiCarController, FIELD(Waypoints), FIELD(Loop), FIELD(ReachDistance), FIELD(CorneringGrip),
               FIELD(BrakingDeceleration), FIELD(SteerResponse), FIELD(Finished), FIELD(FinishTime), OP(StartDriving),
               OP(StopDriving));

namespace {

Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Radians to turn from one heading to the next on the ground; positive to the right.
float TurnAngle(Vec3 from, Vec3 to) {
    return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z);
}

// Long enough for a full stop from the default top speed: 190 km/h is 52.8 m/s, which at 7 m/s²
// takes about 199 m.
constexpr float kLookAheadMetres = 300;  ///< how far along the path it plans its speed

}  // namespace

// Enabling a disabled driver restarts it through OnEnabled; one that is already active gets no
// such call and is restarted directly.
void AiCarController::StartDriving() {
    if (!Enabled())
        SetEnabled(true);
    else if (ActiveAndEnabled())
        Restart();
}

void AiCarController::StopDriving() {
    SetEnabled(false);
}

void AiCarController::OnEnabled() {
    Restart();
}

void AiCarController::OnDisabled() {
    if (CarController* car = Car()) Hold(*car);
}

void AiCarController::Restart() {
    Finished = false;
    FinishTime = 0;
    m_steps = 0;
    m_current = 0;
    CarController* car = Car();
    if (!car) {
        Logger().Error("AiCarController on " + Owner().Path() +
                       " needs a CarController on the same object to drive: add one in the scene");
        return;
    }
    if (Waypoints.empty())
        Logger().Warning("AiCarController on " + Owner().Path() + " has no waypoints: the car stays where it is");
    car->SetEnabled(true);
    car->HandBrake = false;
    car->Brake = 0;
    car->StartEngine();
}

CarController* AiCarController::Car() const {
    return Owner().Get<CarController>();
}

void AiCarController::Hold(CarController& car) {
    car.Throttle = 0;
    car.Steer = 0;
    car.Brake = 1;
    car.HandBrake = true;
}

SceneObject* AiCarController::WaypointAt(int index) const {
    const int count = static_cast<int>(Waypoints.size());
    if (index < 0 || count == 0 || (!Loop && index >= count)) return nullptr;
    return Waypoints[index % count].Get();
}

float AiCarController::PlannedSpeed(CarController& car, float distanceToCurrent) const {
    float top = car.MaxSpeed / 3.6f;
    float allowed = top;
    float along = distanceToCurrent;
    Vec3 previous = Owner().Position();
    const int count = static_cast<int>(Waypoints.size());
    const int last = Loop ? m_current + count : count;
    for (int i = m_current; i < last && along < kLookAheadMetres; ++i) {
        SceneObject* here = WaypointAt(i);
        if (!here) continue;
        float atPoint = 0;  // the last waypoint is where it stops
        SceneObject* next = nullptr;
        for (int k = i + 1; k < (Loop ? i + count : count) && !next; ++k) next = WaypointAt(k);
        if (next) {
            Vec3 in = Flat(here->Position() - previous), out = Flat(next->Position() - here->Position());
            float angle = std::abs(TurnAngle(in, out));
            float shortest = std::min(in.Length(), out.Length());
            // Speed for an arc that touches both legs at half the shorter one: its radius is
            // (shortest / 2) / tan(angle / 2). A right angle between legs of 40 and 60 m gives 20
            // m, so about 11.8 m/s at grip 7. Under 0.05 rad counts as straight, and the cap of 3
            // keeps the tangent finite near a U-turn.
            atPoint =
                angle < 0.05f ? top : std::sqrt(CorneringGrip * shortest / (2 * std::tan(std::min(angle, 3.0f) / 2)));
        }
        // The fastest it may go now and still be down to that speed at the waypoint.
        allowed = std::min(allowed, std::sqrt(atPoint * atPoint + 2 * BrakingDeceleration * along));
        // Adding up the legs gives a later bend more room to brake: one taken at 11.8 m/s and 50 m
        // away allows about 29 m/s now.
        if (next) along += Vec3::Distance(here->Position(), next->Position());
        previous = here->Position();
    }
    return std::min(allowed, top);
}

void AiCarController::OnPhysicsStep() {
    CarController* car = Car();
    if (!car) return;
    if (Finished) {
        Hold(*car);
        return;
    }
    ++m_steps;
    Vec3 position = Owner().Position();
    Vec3 forward = Flat(Owner().Forward()).Normalized();
    const int count = static_cast<int>(Waypoints.size());
    float distance = 0;
    Vec3 toTarget;
    // The bound on tries ends the search when a loop has every waypoint gone or within reach,
    // where m_current would circle forever.
    for (int tries = 0; m_current < count && tries <= count; ++tries) {
        SceneObject* target = Waypoints[m_current].Get();
        if (!target) {
            ++m_current;
            if (Loop && m_current == count) m_current = 0;
            continue;
        }
        toTarget = Flat(target->Position() - position);
        distance = toTarget.Length();
        // A waypoint close by and already behind the car has been driven past.
        bool passed = distance < ReachDistance * 3 && Vec3::Dot(toTarget, forward) < 0;
        if (distance > ReachDistance && !passed) break;
        ++m_current;
        if (Loop && m_current == count) m_current = 0;
    }
    // Past the end only without Loop; a looping drive ends here on a gone waypoint. An empty list
    // finishes on the first step.
    if (m_current >= count || !Waypoints[m_current].Get()) {
        Finished = true;
        FinishTime = static_cast<float>(m_steps) * Clock().FixedDeltaTime;
        Hold(*car);
        return;
    }
    car->HandBrake = false;
    car->Steer = std::clamp(TurnAngle(forward, toTarget) * SteerResponse, -1.0f, 1.0f);
    float speed = car->SpeedKmh() / 3.6f;
    float planned = PlannedSpeed(*car, distance);
    // Up to 0.5 m/s over the plan the car coasts, so it doesn't flicker between pedals. 2 m/s over
    // brakes at half, 3 m/s under is full throttle.
    if (speed > planned + 0.5f) {
        car->Throttle = 0;
        car->Brake = std::clamp((speed - planned) / 4, 0.1f, 1.0f);
    } else {
        car->Brake = 0;
        car->Throttle = std::clamp((planned - speed) / 3, 0.0f, 1.0f);
    }
}

}  // namespace carlot
