#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace carlot {

class CarController;
class Collider;
class Engine;
class RigidBody;
class SceneObject;
struct PhysicsEntry;

// What a ray or a shape swept through the world met first.
struct RaycastHit {
    Ref<SceneObject> Object;  ///< the object of the collider that was hit
    Ref<Collider> HitCollider;
    Vec3 Point;
    Vec3 Normal;         ///< facing back towards the ray
    float Distance = 0;  ///< metres from the origin (sweeps: of the shape's centre)
};

// How far a shape placed in the world sits inside a solid collider, and which way gets it out.
struct Penetration {
    Ref<SceneObject> Object;
    Vec3 Normal;      ///< the way out
    float Depth = 0;  ///< metres
};

// The run's rigid-body world, a service of the engine (engine.Service<PhysicsWorld>()), stepped at the fixed
// physics rate after the components' physics-step hooks. Colliders, rigid bodies and cars join it while they are
// switched on; scene code never calls the registration side.
//
// Each step: edits game code told of are taken over (Collider::Changed, RigidBody::Changed), moves made by game code
// are taken over (a static or kinematic object put somewhere else moves its collider; a dynamic one is teleported,
// keeping its velocity), contacts that ended because something was switched off are reported, the cars' drive is
// applied, the world advances one fixed step, dynamic bodies write their pose back to their objects, and contacts are
// reported: begin on the first step two colliders overlap, persist on each following step, end on the first step they
// no longer do. Only pairs in which at least one collider is a trigger are reported (two triggers included), to every
// component of both objects, enabled or not (and of the rigid body's object when a trigger sits on one of its
// children), ends first, then begins, then persists, each in the order the colliders joined the world.
//
// What does not move sleeps, and costs a step next to nothing: a static collider or a trigger carried by a body takes
// part in the step after it joins, moves or is edited, and is left alone after that; a body sleeps once it has stood
// still for a while, and wakes when it is moved, pushed or edited, or when something awake runs into it. Contacts
// are told alike asleep or awake: what touched when the last of the two stopped still touches.
//
// When one side leaves the world (switched off, its collider disabled) its contacts end at the next step; only the
// sides still switched on by then hear it. When one side is destroyed, the live side hears the end at once, while
// the destroyed object can still be read; the destroyed side hears nothing. Nothing is reported while the scene
// is torn down for a load.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);

    // Queries see the world as of the last step, plus colliders switched on since. Triggers are skipped unless asked
    // for; `ignore` skips one object with everything that moves with it (a character's own capsule).
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = false,
                                      const SceneObject* ignore = nullptr);
    // An upright capsule (`height` from end to end) swept from one centre to another, against solid colliders.
    std::optional<RaycastHit> CapsuleCast(float radius, float height, Vec3 from, Vec3 to,
                                          const SceneObject* ignore = nullptr);
    // A sphere swept from one centre to another, against solid colliders: what a camera on an arm would run into.
    std::optional<RaycastHit> SphereCast(float radius, Vec3 from, Vec3 to, const SceneObject* ignore = nullptr);
    std::vector<Penetration> CapsuleOverlaps(float radius, float height, Vec3 center,
                                             const SceneObject* ignore = nullptr);

    // Figures for tests, the console and benchmarks.
    std::size_t ColliderCount() const;    ///< colliders in the world
    std::size_t ContactCount() const;     ///< reported pairs overlapping now
    std::size_t DrivingCarCount() const;  ///< cars whose wheels are simulated this step
    std::size_t AwakeCount() const;       ///< colliders and bodies the next step moves or tests: not asleep
    std::uint64_t StepCount() const;

private:
    friend class Collider;
    friend class RigidBody;
    friend class CarController;
    template <class>
    friend class PhysicsComponent;
    struct Impl;

    void Add(Collider& collider);
    void Remove(Collider& collider, bool quiet = false);  ///< quiet: from a destructor, nothing is reported
    void Destroyed(SceneObject& object);
    void Add(RigidBody& body);
    void Remove(RigidBody& body, bool quiet = false);
    void Add(CarController& car);
    void Remove(CarController& car);

    // Edits and pushes, taken over at the next step.
    void Edited(Collider& collider);
    void Edited(RigidBody& body);
    void Pushed(RigidBody& body);

    // The rigid body's side, for bodies in the world.
    void ApplyKinematic(RigidBody& body);
    Vec3 Velocity(const RigidBody& body) const;
    Vec3 AngularVelocity(const RigidBody& body) const;
    void SetVelocity(RigidBody& body, Vec3 velocity);
    void SetAngularVelocity(RigidBody& body, Vec3 velocity);
    bool Sleeping(const RigidBody& body) const;

    void Step(float seconds);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace carlot
