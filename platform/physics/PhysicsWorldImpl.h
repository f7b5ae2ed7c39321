#pragma once

// The physics world's own parts, shared by the files that make it up and included by nothing else: Bullet stays
// behind PhysicsWorld.h.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/ContactDiff.h"
#include "platform/physics/PhysicsWorld.h"

namespace carlot {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

enum class EntryKind { Static, Trigger, Body };

class CarRaycaster;

// A car's wheels as Bullet simulates them: springs, grip and the rays they stand on.
struct CarRig {
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<CarRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool inWorld = false;
    int restSteps = 0;

    ~CarRig();  ///< where the raycaster is known
};

// One thing the world simulates: a static collider, a trigger, or a rigid body with the solid colliders that shape
// it. Its pointers to the scene stay valid while it exists: components take their entry out before they go.
struct PhysicsEntry {
    std::uint64_t id = 0;  ///< order of joining: the order contacts are reported in
    EntryKind kind = EntryKind::Static;
    SceneObject* object = nullptr;
    SceneObject* bodyObject = nullptr;  ///< a trigger on a body's child: the body's object
    ContactDiff::Side side;             ///< who hears its contacts
    std::uint64_t bodyId = 0;           ///< the body it moves with (its own id for a body); 0 for statics
    Collider* collider = nullptr;       ///< static and trigger entries
    RigidBody* rigidBody = nullptr;     ///< body entries
    std::vector<Collider*> parts;       ///< body entries: the colliders of its shape, in order of joining
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btCollisionObject> bullet;  ///< a btRigidBody for body entries
    std::uint64_t poseVersion = 0;
    bool inWorld = false;
    int group = 0, mask = 0;  ///< as last added to the world
    bool shapeDirty = false;
    bool awakeForAStep = false;                        ///< statics and triggers: in the world's list of them
    bool built = false;                                ///< bodies: shaped at least once
    bool kinematic = false;                            ///< as built
    float mass = 1;                                    ///< kilograms, as simulated
    float massSetting = 0, drag = 0, angularDrag = 0;  ///< as set, to notice edits
    bool gravity = true;
    CarController* car = nullptr;
    std::unique_ptr<CarRig> rig;

    btRigidBody* Body() const { return static_cast<btRigidBody*>(bullet.get()); }
    bool Trigger() const { return kind == EntryKind::Trigger; }
};

inline PhysicsEntry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsEntry*>(object->getUserPointer()) : nullptr;
}

// Which colliders a query may meet.
struct QueryFilter {
    bool triggers = false;
    std::uint64_t ignoreBody = 0;
    const SceneObject* ignoreObject = nullptr;

    bool Accepts(const btCollisionObject* object) const {
        const PhysicsEntry* e = EntryOf(object);
        if (!e) return false;
        if (e->Trigger() && !triggers) return false;
        if (ignoreBody && e->bodyId == ignoreBody) return false;
        if (ignoreObject && (e->object == ignoreObject || e->bodyObject == ignoreObject)) return false;
        return true;
    }
    bool Accepts(const btBroadphaseProxy* proxy) const {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// The broadphase side of the groups, and no contacts of a body with the colliders that move with it.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const PhysicsEntry* ea = EntryOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const PhysicsEntry* eb = EntryOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        return !(ea && eb && ea->bodyId != 0 && ea->bodyId == eb->bodyId);
    }
};

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e);
    ~Impl();

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter pairFilter;
    btDiscreteDynamicsWorld world;

    std::vector<std::unique_ptr<PhysicsEntry>> entries;  ///< by id, which is the order of joining
    std::vector<Collider*> colliders;                    ///< switched on, in order of joining
    std::vector<CarController*> cars;
    ContactDiff contacts;
    std::uint64_t nextId = 1;
    std::uint64_t steps = 0;
    std::size_t drivingCars = 0;
    bool topologyDirty = false;
    bool bodiesToReshape = false;  ///< some body's shapeDirty was set by an edit
    // What the next resolve sorts out: colliders that joined, changed their trigger flag or lost their body; bodies
    // whose object's colliders are to be found; bodies whose car is to be looked up.
    std::vector<Collider*> collidersToResolve;
    std::vector<std::uint64_t> bodiesJoined, carsToMatch;
    std::uint64_t nextJoin = 1;

    // What the next step has to look at, so that a step costs what changes and moves rather than what exists.
    std::vector<Collider*> editedColliders;
    std::vector<RigidBody*> editedBodies;
    std::vector<RigidBody*> pushedBodies;
    std::vector<PhysicsEntry*> awakeForAStep;  ///< statics and triggers that take part in the next step only
    // Derived from the entries whenever bodies, cars or their modes change; in the entries' order.
    std::vector<PhysicsEntry*> carEntries;     ///< bodies with a car, less those already parked for good
    std::vector<PhysicsEntry*> dynamicBodies;  ///< bodies physics moves
    bool listsDirty = true;
    // Edits game code made without telling: a few colliders and bodies are looked over each step, in turn.
    std::size_t nextColliderToCheck = 0, nextEntryToCheck = 0;

    // One fixed step: what game code changed is taken over, the cars are driven, Bullet steps, and the contacts
    // are told.
    void Step(float seconds);

    // Entries (PhysicsWorldBodies.cpp).
    PhysicsEntry& NewEntry(EntryKind kind, SceneObject& object);
    PhysicsEntry* EntryById(std::uint64_t id);
    static btTransform ObjectPose(const PhysicsEntry& e);
    void AddToWorld(PhysicsEntry& e, int group, int mask);
    void RemoveFromWorld(PhysicsEntry& e);
    PhysicsEntry& AddStandalone(Collider& c, PhysicsEntry* body);
    PhysicsEntry& AddBody(RigidBody& b);
    // Takes an entry out for good. Contacts it had end: at once for the live side when its object is being
    // destroyed (the object can still be read now, not later), else at the next step.
    void DestroyEntry(PhysicsEntry& e, bool quiet);

    // Bodies: shape, mass and mode.
    void RebuildBody(PhysicsEntry& e);
    void ApplyMode(PhysicsEntry& e, bool resetVelocity);

    // Bringing the world up to date with the scene: which entry each collider that joined or changed belongs to,
    // what shapes the bodies, which car drives which body.
    void Resolve();
    void ToResolve(Collider& c);
    void Detach(Collider& c);
    static void Remember(Collider& c);
    // Edits of colliders and bodies made since the last step.
    void TakeEdits();
    void TakeEdit(Collider& c);
    void TakeEdit(RigidBody& b);
    void FindUntoldEdits();
    void RebuildLists();
    // A static collider or a trigger takes part in the next step, then sleeps again.
    void WakeForAStep(PhysicsEntry& e);
    void LetSleep();
    // Poses game code set since the last step.
    void TakeMoves();
    void ApplyPushes(float seconds);
    // After the step: dynamic bodies put their objects where physics moved them.
    void WriteBack();

    // Cars (PhysicsWorldVehicles.cpp).
    void BuildRig(PhysicsEntry& e);
    void DriveCars(float seconds);
    void ReadCars();

    // Contacts (PhysicsWorldContacts.cpp).
    void GatherContacts();
    // Calls the hook on every component of the side's objects, enabled or not: a switched-off behaviour may switch
    // itself on in answer to a contact.
    void Deliver(const ContactDiff::Side& side, SceneObject& other, ContactDiff::Event event);
    void Hear(const ContactDiff::News& news);
};

}  // namespace carlot
