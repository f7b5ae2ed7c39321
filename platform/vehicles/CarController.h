#pragma once

#include <vector>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

class PhysicsWorld;

// A drivable car: four wheels on springs under its object's RigidBody, an engine, brakes and steering. The player's
// input (or a computer driver) sets the pedals and the wheel; the car drives only while this component is enabled,
// its engine runs and its body is not kinematic. A stopped engine or a disabled controller leaves the car rolling
// to a halt on its brakes. While the body is kinematic (parked), or the car stands still with its engine off, its
// wheels leave the simulation and cost nothing.
//
// The car's object origin is its centre of mass; the wheels hang below it, front axle towards +z.
class CarController : public Component {
    CARLOT_COMPONENT(CarController)
public:
    // Driver's input, kept until changed. A brake pedal that reverses at a standstill is the input layer's choice.
    float Throttle = 0;      ///< -1 (full reverse) to 1 (full forward)
    float Brake = 0;         ///< 0 to 1
    float Steer = 0;         ///< -1 (full left) to 1 (full right)
    bool HandBrake = false;  ///< locks the rear wheels

    // Engine and brakes, as accelerations so a car drives alike whatever its RigidBody's mass.
    float MaxAcceleration = 7;         ///< m/s² pulling away
    float MaxSpeed = 190;              ///< km/h the engine runs out of pull at
    float MaxReverseSpeed = 30;        ///< km/h
    float BrakeDeceleration = 12;      ///< m/s² with the pedal fully down
    float HandBrakeDeceleration = 8;   ///< m/s², on the rear wheels
    float RollingDeceleration = 0.3f;  ///< m/s² slowing a car that coasts
    float AirDrag = 0.00035f;          ///< m/s² per (m/s)² of speed

    // Steering.
    float MaxSteerAngle = 35;            ///< degrees at walking pace
    float HighSpeedSteerFactor = 0.22f;  ///< share of it left at 120 km/h and above
    float SteerSpeed = 150;              ///< degrees per second the wheels turn

    // Wheels and springs, read when the car first drives after being switched on. With these, a car standing on
    // level ground has its centre of mass 0.55 m up: place parked cars there and they don't drop when they start.
    float WheelRadius = 0.34f;           ///< metres
    float WheelBase = 2.6f;              ///< metres between the axles
    float TrackWidth = 1.6f;             ///< metres between the left and right wheels
    float WheelHeight = 0;               ///< metres of the spring tops above the centre of mass
    float SuspensionRestLength = 0.3f;   ///< metres
    float SuspensionStiffness = 28;      ///< per kilogram of the car
    float SuspensionCompression = 4.4f;  ///< damping while the spring compresses
    float SuspensionRelaxation = 2.8f;   ///< damping while it extends
    float TireGrip = 1.3f;               ///< sideways grip, as a share of the load on the wheel
    float RollInfluence = 0.06f;         ///< how much the grip tips the car over: 0 never, 1 fully

    void StartEngine();
    void StopEngine();
    bool EngineRunning() const { return m_engineRunning; }
    // Whether the engine pulls: enabled, switched on, engine running.
    bool Drives() const { return m_engineRunning && ActiveAndEnabled(); }

    float SpeedKmh() const { return m_speedKmh; }      ///< along the car's forward axis; negative in reverse
    float SteerAngle() const { return m_steerAngle; }  ///< degrees the front wheels are turned now

    struct Wheel {
        Vec3 Position;
        Quat Rotation;
        bool Grounded = false;
        bool Front = false;
    };
    const std::vector<Wheel>& Wheels() const { return m_wheels; }  ///< for drawing: world poses after the last step

    void OnCreated() override;
    void OnDestroyed() override;
    ~CarController() override;

private:
    friend class PhysicsWorld;

    // What the wheels do this step, from the input and the speed; m/s² of the whole car.
    struct Drive {
        float engine = 0;     ///< over all four wheels; negative backwards
        float brake = 0;      ///< over all four wheels
        float rearBrake = 0;  ///< over the rear wheels, on top
        float steerRadians = 0;
    };
    Drive NextDrive(float forwardSpeed, float seconds);

    bool m_engineRunning = false;
    float m_steerAngle = 0;
    float m_speedKmh = 0;
    std::vector<Wheel> m_wheels;
    struct Registration {
        PhysicsWorld* world = nullptr;
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) = default;
    };
    Registration m_registration;
};

}  // namespace carlot
