#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsComponent.h"

namespace carlot {

class PhysicsWorld;
struct PhysicsEntry;

// Makes its object a body of the physics world, shaped by the solid colliders on it and on its children. A dynamic
// body is moved by physics and writes its pose back to the object after every step; a kinematic one stays where
// game code puts it (a parked car, the walker) and pushes dynamic bodies out of its way. The body turns about its
// object's origin, which is its centre of mass: a car keeps it low by raising its collider with Collider::Center.
//
// Like a collider's, the settings are read when the body joins the world; game code that sets them later calls
// Changed() (SetKinematic needs none), and the next physics step takes them over.
class RigidBody : public PhysicsComponent<RigidBody> {
    CARLOT_COMPONENT(RigidBody)
public:
    float Mass = 1;            ///< kilograms
    bool IsKinematic = false;  ///< moved by game code only; may be switched at any time
    bool UseGravity = true;
    float Drag = 0;             ///< share of the linear velocity lost per second
    float AngularDrag = 0.05f;  ///< share of the angular velocity lost per second

    void SetKinematic(bool kinematic);

    // Velocities in world space: metres per second, radians per second about each axis. A kinematic body ignores
    // the setters and reads the speed of its last move.
    Vec3 Velocity() const;
    Vec3 AngularVelocity() const;
    void SetVelocity(Vec3 velocity);
    void SetAngularVelocity(Vec3 velocity);

    // Pushes gathered until the next physics step, which applies them over that step. AddTorque is in newton metres,
    // so a heavier body turns more slowly; AddAngularAcceleration (radians per second squared) turns every body
    // alike, whatever its mass.
    void AddForce(Vec3 force);
    void AddTorque(Vec3 torque);
    void AddAngularAcceleration(Vec3 acceleration);

    bool IsSleeping() const;  ///< at rest and left out of the simulation until something touches or moves it

    RigidBody() = default;
    ~RigidBody() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsComponent<RigidBody>;

    // Kept out of copies: a copy made from a template starts outside the world, at rest.
    struct Registration {
        PhysicsWorld* world = nullptr;
        PhysicsEntry* entry = nullptr;
        Vec3 velocity, angularVelocity;  ///< held until the body joins the world
        Vec3 force, torque, angularAcceleration;
        bool edited = false;  ///< waiting in the world's list of edits
        bool pushed = false;  ///< waiting in the world's list of pushes
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) = default;
    };
    Registration m_registration;
};

}  // namespace carlot
