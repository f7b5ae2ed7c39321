/*
 * Turns the driver's input into accelerations and a steering angle for one physics step. NextDrive
 * moves m_steerAngle on by the given seconds, so calling it twice in a step would turn the wheels
 * twice as fast. The car joins the PhysicsWorld on creation and leaves it through m_registration.
 */
#include "platform/vehicles/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicles/VehicleSettings.h"

namespace carlot {

CARLOT_REFLECT(CarController, FIELD(Throttle), FIELD(Brake), FIELD(Steer), FIELD(HandBrake), FIELD(MaxAcceleration),
               FIELD(MaxSpeed), FIELD(MaxReverseSpeed), FIELD(BrakeDeceleration), FIELD(HandBrakeDeceleration),
               FIELD(RollingDeceleration), FIELD(AirDrag), FIELD(MaxSteerAngle), FIELD(HighSpeedSteerFactor),
               FIELD(SteerSpeed), FIELD(WheelRadius), FIELD(WheelBase), FIELD(TrackWidth), FIELD(WheelHeight),
               FIELD(SuspensionRestLength), FIELD(SuspensionStiffness), FIELD(SuspensionCompression),
               FIELD(SuspensionRelaxation), FIELD(TireGrip), FIELD(RollInfluence), OP(StartEngine), OP(StopEngine));

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kHoldingSpeed = 1.5f;  ///< m/s under which a car without a driver holds on its brakes
}  // namespace

void CarController::StartEngine() {
    // Set before the call, so VehicleSettings already sees a running engine.
    m_engineRunning = true;
    GetEngine().Service<VehicleSettings>().EngineStarted(*this);
}

void CarController::StopEngine() {
    m_engineRunning = false;
}

void CarController::OnCreated() {
    GetEngine().Service<PhysicsWorld>().Add(*this);
}

void CarController::OnDestroyed() {
    if (m_registration.world) m_registration.world->Remove(*this);
}

CarController::~CarController() {
    // Catches a car still registered when it is deleted. A copy starts with a null world, since
    // Registration's copy constructor takes nothing over.
    if (m_registration.world) m_registration.world->Remove(*this);
}

CarController::Drive CarController::NextDrive(float forwardSpeed, float seconds) {
    Drive drive;
    bool drives = Drives();
    float speed = std::abs(forwardSpeed);
    if (drives) {
        // Less lock at speed: full lock at 120 km/h would spin the car or tip it over.
        float share = std::clamp(speed * 3.6f / 120.0f, 0.0f, 1.0f);
        // With the defaults, 60 km/h gives a share of 0.5 and a lock of 35 * (1 - 0.78 * 0.5),
        // about 21 degrees.
        float lock = MaxSteerAngle * (1 - (1 - HighSpeedSteerFactor) * share);
        float target = std::clamp(Steer, -1.0f, 1.0f) * lock;
        float turn = SteerSpeed * seconds;
        m_steerAngle += std::clamp(target - m_steerAngle, -turn, turn);
    }
    drive.steerRadians = m_steerAngle * kDegrees;

    if (!drives) {
        // Pedals and handbrake are ignored when the car isn't driven: by default it slows at 1.5
        // m/s², and at 6 once under 1.5 m/s.
        drive.brake = speed < kHoldingSpeed ? BrakeDeceleration * 0.5f : RollingDeceleration + 0.1f * BrakeDeceleration;
        return drive;
    }
    float throttle = std::clamp(Throttle, -1.0f, 1.0f);
    float brake = std::clamp(Brake, 0.0f, 1.0f);
    if (throttle > 0) {
        // Pull fades evenly to nothing at MaxSpeed: at 95 of 190 km/h half is left, 3.5 m/s² at
        // full throttle. Rolling backwards counts as standing, and the floor of 1 avoids dividing
        // by zero.
        float pull = std::clamp(1 - std::max(forwardSpeed, 0.0f) * 3.6f / std::max(MaxSpeed, 1.0f), 0.0f, 1.0f);
        drive.engine = throttle * MaxAcceleration * pull;
    } else if (throttle < 0) {
        float pull = std::clamp(1 - std::max(-forwardSpeed, 0.0f) * 3.6f / std::max(MaxReverseSpeed, 1.0f), 0.0f, 1.0f);
        drive.engine = throttle * MaxAcceleration * 0.6f * pull;
    }
    drive.brake = brake * BrakeDeceleration;
    if (throttle == 0 && brake == 0) drive.brake = RollingDeceleration;
    if (HandBrake) drive.rearBrake = HandBrakeDeceleration;
    return drive;
}

}  // namespace carlot
