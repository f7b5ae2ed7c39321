#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactDiff.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"

namespace carlot {

namespace {

// Collision groups. Static things never need testing against each other, nor kinematic bodies against statics:
// leaving those pairs out of the broadphase is most of what keeps a parked city cheap.
constexpr int kStatic = 1 << 0;
constexpr int kDynamic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kStaticTrigger = 1 << 3;
constexpr int kMovingTrigger = 1 << 4;
constexpr int kEverything = kStatic | kDynamic | kKinematic | kStaticTrigger | kMovingTrigger;

constexpr int kStaticMask = kDynamic | kMovingTrigger;
constexpr int kDynamicMask = kEverything;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kMovingTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kMovingTrigger;
constexpr int kMovingTriggerMask = kEverything;

// A car stands still this many steps with its engine off before its wheels leave the simulation. Standing on its
// springs it never reads quite still: the wheels' push for the next step is already in its vertical speed, and it
// trembles by a millimetre or so; a car that is really moving or tipping over is well beyond these.
constexpr int kRestStepsBeforeParking = 30;
constexpr float kRestGroundSpeed = 0.15f;   ///< m/s along the ground
constexpr float kRestVerticalSpeed = 0.5f;  ///< m/s up or down
constexpr float kRestTurnRate = 0.5f;       ///< rad/s

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform Pose(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

bool SameShape(const Collider& c, Collider::Kind shape, Vec3 size, float radius, float height, Vec3 center) {
    return c.Shape == shape && c.Size == size && c.Radius == radius && c.Height == height && c.Center == center;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c) {
    switch (c.Shape) {
        case Collider::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(c.Radius, 0.001f));
        case Collider::Kind::Capsule: {
            float radius = std::max(c.Radius, 0.001f);
            return std::make_unique<btCapsuleShape>(radius, std::max(c.Height - 2 * radius, 0.0f));
        }
        case Collider::Kind::Box:
        default: {
            Vec3 half = c.Size * 0.5f;
            return std::make_unique<btBoxShape>(
                btVector3(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)));
        }
    }
}

}  // namespace

enum class EntryKind { Static, Trigger, Body };

class CarRaycaster;

struct CarRig {
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<CarRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool inWorld = false;
    int restSteps = 0;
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

namespace {

PhysicsEntry* EntryOf(const btCollisionObject* object) {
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

struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    RayQuery(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter filter;
    int part = -1;  ///< child of a compound shape that was hit
};

// A ray through the world: exact against boxes, Bullet's own test for other shapes. Bullet meets boxes by an
// iterative cast that is off by centimetres on a box the size of the ground, which is enough to make a car's springs
// shudder; a box is simple enough to meet exactly.
class ExactRay : public btBroadphaseRayCallback {
public:
    ExactRay(const btVector3& from, const btVector3& to, QueryFilter filter)
        : m_from(from), m_to(to), m_filter(filter) {
        btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = direction.dot(to - from);
    }

    void Run(btCollisionWorld& world) { world.getBroadphase()->rayTest(m_from, m_to, *this); }

    bool process(const btBroadphaseProxy* proxy) override {
        if (fraction <= 0) return false;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!m_filter.Accepts(object)) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            Box(*object, *static_cast<const btBoxShape*>(shape));
            return true;
        }
        RayQuery inner(m_from, m_to, m_filter);
        inner.m_closestHitFraction = fraction;
        btTransform from(btQuaternion::getIdentity(), m_from), to(btQuaternion::getIdentity(), m_to);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), shape,
                                        object->getWorldTransform(), inner);
        if (inner.hasHit() && inner.m_closestHitFraction < fraction) {
            fraction = inner.m_closestHitFraction;
            hitObject = object;
            normal = inner.m_hitNormalWorld.normalized();
            part = inner.part;
        }
        return true;
    }

    bool Hit() const { return hitObject != nullptr; }
    btVector3 Point() const { return m_from.lerp(m_to, fraction); }

    btScalar fraction = 1;
    const btCollisionObject* hitObject = nullptr;
    btVector3 normal{0, 0, 0};
    int part = -1;

private:
    // The slab test in the box's own frame. A ray that starts inside the box does not meet it, as with Bullet's
    // own shapes.
    void Box(const btCollisionObject& object, const btBoxShape& box) {
        const btTransform& pose = object.getWorldTransform();
        btTransform toLocal = pose.inverse();
        btVector3 origin = toLocal(m_from);
        btVector3 delta = toLocal.getBasis() * (m_to - m_from);
        btVector3 half = box.getHalfExtentsWithMargin();
        btScalar enter = 0, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(delta[i]) < 1e-12f) {
                if (std::abs(origin[i]) > half[i]) return;
                continue;
            }
            btScalar a = (-half[i] - origin[i]) / delta[i], b = (half[i] - origin[i]) / delta[i];
            if (a > b) std::swap(a, b);
            if (a > enter) {
                enter = a;
                axis = i;
            }
            leave = std::min(leave, b);
            if (enter > leave) return;
        }
        if (axis < 0 || enter >= fraction) return;
        btVector3 local(0, 0, 0);
        local[axis] = delta[axis] > 0 ? -1 : 1;
        fraction = enter;
        hitObject = &object;
        normal = pose.getBasis() * local;
        part = -1;
    }

    btVector3 m_from, m_to;
    QueryFilter m_filter;
};

struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
    SweepQuery(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f), direction(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Something the shape already touches and moves away from (or along) does not stop it.
        if (normal.dot(direction) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter filter;
    btVector3 direction;
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    OverlapQuery(const btCollisionObject& self_, QueryFilter f, std::vector<Penetration>& out_)
        : self(self_), filter(f), out(out_) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() >= 0) return 0;
        bool selfIsA = a->getCollisionObject() == &self;
        const PhysicsEntry* other = EntryOf(selfIsA ? b->getCollisionObject() : a->getCollisionObject());
        btVector3 normal = selfIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        out.push_back({other ? other->side.object : Ref<SceneObject>(), FromBt(normal), -point.getDistance()});
        return 0;
    }
    const btCollisionObject& self;
    QueryFilter filter;
    std::vector<Penetration>& out;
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

// Wakes the dynamic bodies a static collider was moved into, so they notice it.
struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject()) body->activate(true);
        return true;
    }
};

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

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e)
        : engine(e),
          world(&dispatcher, &broadphase, &solver, &config),
          contacts([this](const ContactDiff::News& news) { Hear(news); }) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    }

    ~Impl() {
        for (auto& e : entries) {
            RemoveFromWorld(*e);
            if (e->collider) e->collider->m_registration = {};
            if (e->rigidBody) e->rigidBody->m_registration = {};
        }
        for (auto* c : colliders) c->m_registration = {};
        for (auto* car : cars) car->m_registration = {};
        entries.clear();
    }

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

    // Entries.

    PhysicsEntry& NewEntry(EntryKind kind, SceneObject& object) {
        auto entry = std::make_unique<PhysicsEntry>();
        entry->id = nextId++;
        entry->kind = kind;
        entry->object = &object;
        entry->side = {entry->id, object.SelfRef(), {}, kind == EntryKind::Trigger, false};
        entries.push_back(std::move(entry));
        return *entries.back();
    }

    static btTransform ObjectPose(const PhysicsEntry& e) {
        Vec3 position = e.object->Position();
        Quat rotation = e.object->Rotation();
        if (e.collider) position += rotation.Rotate(e.collider->Center);
        return Pose(position, rotation);
    }

    void AddToWorld(PhysicsEntry& e, int group, int mask) {
        e.group = group;
        e.mask = mask;
        if (e.kind == EntryKind::Body)
            world.addRigidBody(e.Body(), group, mask);
        else
            world.addCollisionObject(e.bullet.get(), group, mask);
        e.inWorld = true;
    }

    void RemoveFromWorld(PhysicsEntry& e) {
        if (e.rig && e.rig->inWorld) {
            world.removeAction(e.rig->vehicle.get());
            e.rig->inWorld = false;
        }
        if (!e.inWorld) return;
        if (e.kind == EntryKind::Body)
            world.removeRigidBody(e.Body());
        else
            world.removeCollisionObject(e.bullet.get());
        e.inWorld = false;
    }

    PhysicsEntry& AddStandalone(Collider& c, PhysicsEntry* body) {
        PhysicsEntry& e = NewEntry(c.IsTrigger ? EntryKind::Trigger : EntryKind::Static, c.Owner());
        e.collider = &c;
        if (body) {
            e.bodyId = body->id;
            e.bodyObject = body->object;
            e.side.bodyObject = body->side.object;
            e.side.moves = true;
        }
        e.shape = MakeShape(c);
        e.bullet = std::make_unique<btCollisionObject>();
        e.bullet->setCollisionShape(e.shape.get());
        e.bullet->setUserPointer(&e);
        e.bullet->setFriction(c.Friction);
        e.bullet->setRestitution(c.Bounciness);
        e.bullet->setWorldTransform(ObjectPose(e));
        e.bullet->setInterpolationWorldTransform(e.bullet->getWorldTransform());
        e.poseVersion = c.Owner().PoseVersion();
        int group = kStatic, mask = kStaticMask;
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.IsTrigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            group = kStaticTrigger;
            mask = kStaticTriggerMask;
        }
        if (c.IsTrigger && body) {
            flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            group = kMovingTrigger;
            mask = kMovingTriggerMask;
        }
        e.bullet->setCollisionFlags(flags);
        // Statics sleep: they only take part in tests against things that move. Triggers carried by a body stay
        // awake so they notice what they are carried into.
        e.bullet->setActivationState(c.IsTrigger && body ? ACTIVE_TAG : ISLAND_SLEEPING);
        AddToWorld(e, group, mask);
        return e;
    }

    PhysicsEntry& AddBody(RigidBody& b) {
        PhysicsEntry& e = NewEntry(EntryKind::Body, b.Owner());
        e.rigidBody = &b;
        e.bodyId = e.id;
        e.bodyObject = e.object;
        e.side.bodyObject = e.side.object;
        e.side.moves = true;
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, nullptr);
        e.bullet = std::make_unique<btRigidBody>(info);
        e.bullet->setUserPointer(&e);
        e.shapeDirty = true;
        return e;
    }

    // Takes an entry out for good. Contacts it had end: at once for the live side when its object is being
    // destroyed (the object can still be read now, not later), else at the next step.
    void DestroyEntry(PhysicsEntry& e, bool quiet) {
        std::uint64_t id = e.id;
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const std::unique_ptr<PhysicsEntry>& x, std::uint64_t v) { return x->id < v; });
        if (it == entries.end() || (*it)->id != id) return;
        std::unique_ptr<PhysicsEntry> gone = std::move(*it);
        entries.erase(it);
        RemoveFromWorld(*gone);
        for (auto* part : gone->parts) part->m_registration.entry = nullptr;
        if (gone->collider && gone->collider->m_registration.entry == gone.get())
            gone->collider->m_registration.entry = nullptr;
        // Last, as the news may run game code.
        using Leaving = ContactDiff::Leaving;
        contacts.Leave(id, quiet                              ? Leaving::Quietly
                           : gone->object->DestroyRequested() ? Leaving::Destroyed
                                                              : Leaving::SwitchedOff);
    }

    // Bodies: shape, mass and mode.

    void RebuildBody(PhysicsEntry& e) {
        e.shapeDirty = false;
        RemoveFromWorld(e);
        e.childShapes.clear();
        btRigidBody* body = e.Body();
        SceneObject& owner = *e.object;
        if (e.parts.empty()) {
            // Shapeless bodies still fall and turn; they touch nothing.
            e.shape = std::make_unique<btSphereShape>(0.05f);
        } else if (e.parts.size() == 1 && &e.parts[0]->Owner() == &owner && e.parts[0]->Center == Vec3{}) {
            e.shape = MakeShape(*e.parts[0]);
        } else {
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.parts.size()));
            Quat inverse = owner.Rotation().Inverse();
            for (auto* part : e.parts) {
                SceneObject& o = part->Owner();
                Quat rotation = inverse * o.Rotation();
                Vec3 position = inverse.Rotate(o.Position() - owner.Position()) + rotation.Rotate(part->Center);
                e.childShapes.push_back(MakeShape(*part));
                compound->addChildShape(Pose(position, rotation), e.childShapes.back().get());
            }
            e.shape = std::move(compound);
        }
        body->setCollisionShape(e.shape.get());
        float friction = e.parts.empty() ? 0.5f : e.parts[0]->Friction;
        float bounciness = e.parts.empty() ? 0.0f : e.parts[0]->Bounciness;
        body->setFriction(friction);
        body->setRestitution(bounciness);
        btTransform pose = ObjectPose(e);
        body->setCenterOfMassTransform(pose);
        e.poseVersion = owner.PoseVersion();
        ApplyMode(e, false);
        if (!e.built && !e.kinematic) {
            // Velocities set before the body joined the world.
            auto& r = e.rigidBody->m_registration;
            body->setLinearVelocity(ToBt(r.velocity));
            body->setAngularVelocity(ToBt(r.angularVelocity));
        }
        e.built = true;
    }

    void ApplyMode(PhysicsEntry& e, bool resetVelocity) {
        RemoveFromWorld(e);
        RigidBody& rb = *e.rigidBody;
        btRigidBody* body = e.Body();
        e.kinematic = rb.IsKinematic;
        e.massSetting = rb.Mass;
        e.mass = std::max(rb.Mass, 0.001f);
        e.drag = rb.Drag;
        e.angularDrag = rb.AngularDrag;
        e.gravity = rb.UseGravity;
        int flags =
            body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        int group = kDynamic, mask = kDynamicMask;
        if (e.kinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
            // A kinematic body is not a static one: it must stay in the world's list of moving bodies.
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            group = kKinematic;
            mask = kKinematicMask;
        } else {
            btVector3 inertia(0, 0, 0);
            e.shape->calculateLocalInertia(e.mass, inertia);
            body->setCollisionFlags(flags);
            body->setMassProps(e.mass, inertia);
            body->updateInertiaTensor();
        }
        if (e.parts.empty()) mask = 0;
        body->setDamping(std::clamp(e.drag, 0.0f, 1.0f), std::clamp(e.angularDrag, 0.0f, 1.0f));
        if (e.gravity)
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (resetVelocity) {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        body->clearForces();
        body->setInterpolationWorldTransform(body->getWorldTransform());
        AddToWorld(e, group, mask);
        body->setGravity(e.gravity && !e.kinematic ? world.getGravity() : btVector3(0, 0, 0));
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }

    // Bringing the world up to date with the scene.

    void Resolve() {
        if (!topologyDirty) return;
        topologyDirty = false;
        // A copy: taking an entry out may report to game code, which may switch colliders on or off meanwhile.
        // Those stay in memory until the end of the frame, so the check below is safe.
        const std::vector<Collider*> joined = colliders;
        for (auto* c : joined) {
            if (c->m_registration.world == nullptr) continue;
            PhysicsEntry* body = nullptr;
            for (SceneObject* o = &c->Owner(); o && !body; o = o->Parent())
                for (auto* rb : o->GetAll<RigidBody>())
                    if (rb->m_registration.entry) {
                        body = rb->m_registration.entry;
                        break;
                    }
            PhysicsEntry* current = c->m_registration.entry;
            bool part = body && !c->IsTrigger;
            if (part) {
                if (current == body) continue;
                Detach(*c);
                body->parts.push_back(c);
                body->shapeDirty = true;
                c->m_registration.entry = body;
            } else {
                std::uint64_t bodyId = body ? body->id : 0;
                if (current && current->kind != EntryKind::Body && current->bodyId == bodyId &&
                    current->Trigger() == c->IsTrigger)
                    continue;
                Detach(*c);
                c->m_registration.entry = &AddStandalone(*c, body);
            }
            Remember(*c);
        }
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->shapeDirty) RebuildBody(*entries[i]);
        for (auto& e : entries) {
            if (e->kind != EntryKind::Body) continue;
            CarController* car = e->object->Get<CarController>();
            if (car && !car->m_registration.world) car = nullptr;
            if (e->car != car) {
                if (e->rig && e->rig->inWorld) world.removeAction(e->rig->vehicle.get());
                e->rig.reset();
                e->car = car;
            }
        }
    }

    void Detach(Collider& c) {
        PhysicsEntry* current = c.m_registration.entry;
        if (!current) return;
        c.m_registration.entry = nullptr;
        if (current->kind == EntryKind::Body) {
            std::erase(current->parts, &c);
            current->shapeDirty = true;
        } else {
            DestroyEntry(*current, false);
        }
    }

    static void Remember(Collider& c) {
        auto& r = c.m_registration;
        r.shape = c.Shape;
        r.size = c.Size;
        r.radius = c.Radius;
        r.height = c.Height;
        r.center = c.Center;
        r.trigger = c.IsTrigger;
        r.friction = c.Friction;
        r.bounciness = c.Bounciness;
    }

    // Edits of colliders and bodies made since the last step.
    void TakeEdits() {
        for (auto* c : colliders) {
            auto& r = c->m_registration;
            if (c->IsTrigger != r.trigger) {
                topologyDirty = true;
                continue;
            }
            bool shapeChanged = !SameShape(*c, r.shape, r.size, r.radius, r.height, r.center);
            if (!shapeChanged && c->Friction == r.friction && c->Bounciness == r.bounciness) continue;
            Remember(*c);
            PhysicsEntry* e = r.entry;
            if (!e) continue;
            if (e->kind == EntryKind::Body) {
                e->shapeDirty = true;
                continue;
            }
            e->bullet->setFriction(c->Friction);
            e->bullet->setRestitution(c->Bounciness);
            if (shapeChanged) {
                // Out and in again: the world keeps per-pair work made for the old shape otherwise.
                bool wasIn = e->inWorld;
                RemoveFromWorld(*e);
                e->shape = MakeShape(*c);
                e->bullet->setCollisionShape(e->shape.get());
                if (wasIn) AddToWorld(*e, e->group, e->mask);
                e->poseVersion = 0;  // the centre may have moved: place it again below
            }
        }
        Resolve();
        for (auto& e : entries) {
            if (e->shapeDirty) RebuildBody(*e);
            if (e->kind != EntryKind::Body) continue;
            RigidBody& rb = *e->rigidBody;
            if (rb.IsKinematic != e->kinematic || rb.Mass != e->massSetting || rb.Drag != e->drag ||
                rb.AngularDrag != e->angularDrag || rb.UseGravity != e->gravity)
                ApplyMode(*e, rb.IsKinematic != e->kinematic);
        }
    }

    // Poses game code set since the last step.
    void TakeMoves() {
        for (auto& entry : entries) {
            PhysicsEntry& e = *entry;
            std::uint64_t version = e.object->PoseVersion();
            if (version == e.poseVersion) continue;
            e.poseVersion = version;
            btTransform pose = ObjectPose(e);
            if (e.kind == EntryKind::Body) {
                btRigidBody* body = e.Body();
                body->setCenterOfMassTransform(pose);
                body->setInterpolationWorldTransform(pose);
                if (e.inWorld) world.updateSingleAabb(body);
                body->activate(true);
                if (e.rig) e.rig->vehicle->resetSuspension();
                continue;
            }
            e.bullet->setWorldTransform(pose);
            e.bullet->setInterpolationWorldTransform(pose);
            if (!e.inWorld) continue;
            world.updateSingleAabb(e.bullet.get());
            if (e.bodyId == 0) {
                // A static collider game code moves keeps testing against sleeping bodies from now on.
                e.bullet->setActivationState(ACTIVE_TAG);
                btVector3 low, high;
                e.bullet->getCollisionShape()->getAabb(pose, low, high);
                WakeBodies wake;
                broadphase.aabbTest(low, high, wake);
            }
        }
    }

    void ApplyPushes(float seconds) {
        for (auto& e : entries) {
            if (e->kind != EntryKind::Body || !e->inWorld) continue;
            auto& r = e->rigidBody->m_registration;
            if (e->kinematic) {
                r.force = r.torque = r.angularAcceleration = Vec3{};
                continue;
            }
            btRigidBody* body = e->Body();
            bool pushed = false;
            if (r.force != Vec3{}) {
                body->applyCentralForce(ToBt(r.force));
                pushed = true;
            }
            if (r.torque != Vec3{}) {
                body->applyTorque(ToBt(r.torque));
                pushed = true;
            }
            if (r.angularAcceleration != Vec3{}) {
                body->setAngularVelocity(body->getAngularVelocity() + ToBt(r.angularAcceleration * seconds));
                pushed = true;
            }
            if (pushed) body->activate(true);
            r.force = r.torque = r.angularAcceleration = Vec3{};
        }
    }

    // Cars.

    void BuildRig(PhysicsEntry& e) {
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

    void DriveCars(float seconds) {
        drivingCars = 0;
        for (auto& entry : entries) {
            PhysicsEntry& e = *entry;
            if (!e.car) continue;
            CarController& car = *e.car;
            if (!e.inWorld || e.kinematic) {
                if (e.rig && e.rig->inWorld) {
                    world.removeAction(e.rig->vehicle.get());
                    e.rig->inWorld = false;
                }
                car.m_speedKmh = 0;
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
    }

    void ReadCars() {
        for (auto& entry : entries) {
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

    // After the step: dynamic bodies put their objects where physics moved them.
    void WriteBack() {
        for (auto& entry : entries) {
            PhysicsEntry& e = *entry;
            if (e.kind != EntryKind::Body || e.kinematic || !e.inWorld || !e.Body()->isActive()) continue;
            const btTransform& pose = e.Body()->getCenterOfMassTransform();
            e.object->SetPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            e.poseVersion = e.object->PoseVersion();
        }
    }

    // Contacts.

    void GatherContacts() {
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const PhysicsEntry* a = EntryOf(manifold->getBody0());
            const PhysicsEntry* b = EntryOf(manifold->getBody1());
            if (!a || !b || !ContactDiff::Reported(a->side, b->side)) continue;
            bool touching = false;
            for (int k = 0; k < manifold->getNumContacts() && !touching; ++k)
                touching = manifold->getContactPoint(k).getDistance() <= 0;
            if (touching) contacts.Touching(a->side, b->side);
        }
    }

    // Calls the hook on every component of the side's objects, enabled or not: a switched-off behaviour may switch
    // itself on in answer to a contact.
    void Deliver(const ContactDiff::Side& side, SceneObject& other, ContactDiff::Event event) {
        SceneObject* first = side.object.Get();
        SceneObject* second = side.bodyObject.Get();
        for (SceneObject* receiver : {first, second == first ? nullptr : second}) {
            if (!receiver || !receiver->ActiveInHierarchy() || receiver->DestroyRequested()) continue;
            auto components = receiver->Components();
            for (auto& c : components) {
                if (!c->Alive() || !other.Alive()) continue;
                switch (event) {
                    case ContactDiff::Event::Begin:
                        engine.Guard(c->Type().name + ".OnContactBegin", [&] { c->OnContactBegin(other); });
                        break;
                    case ContactDiff::Event::Persist:
                        engine.Guard(c->Type().name + ".OnContactPersist", [&] { c->OnContactPersist(other); });
                        break;
                    case ContactDiff::Event::End:
                        engine.Guard(c->Type().name + ".OnContactEnd", [&] { c->OnContactEnd(other); });
                        break;
                }
            }
        }
    }

    void Hear(const ContactDiff::News& news) {
        SceneObject* first = news.first.object.Get();
        if (!first) return;
        if (news.firstHears) {
            SceneObject* second = news.second.object.Get();
            if (!second) return;
            Deliver(news.first, *second, news.event);
        }
        Deliver(news.second, *first, news.event);
    }

    void Step(float seconds) {
        TakeEdits();
        TakeMoves();
        contacts.ReportSwitchedOff();
        ApplyPushes(seconds);
        DriveCars(seconds);
        world.stepSimulation(seconds, 0, seconds);
        ++steps;
        WriteBack();
        ReadCars();
        GatherContacts();
        contacts.Report();
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>(engine)) {
    engine.AddPhysicsStepHandler([this](float seconds) { Step(seconds); });
}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(m_impl->world.getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    m_impl->world.setGravity(ToBt(gravity));
    for (auto& e : m_impl->entries)
        if (e->kind == EntryKind::Body && e->inWorld && e->gravity && !e->kinematic) {
            e->Body()->setGravity(ToBt(gravity));
            e->Body()->activate(true);
        }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                                const SceneObject* ignore) {
    m_impl->Resolve();
    Vec3 unit = direction.Normalized();
    if (unit == Vec3{} || !(maxDistance > 0)) return std::nullopt;
    btVector3 from = ToBt(origin), to = ToBt(origin + unit * maxDistance);
    QueryFilter filter;
    filter.triggers = hitTriggers;
    filter.ignoreObject = ignore;
    ExactRay ray(from, to, filter);
    ray.Run(m_impl->world);
    if (!ray.Hit()) return std::nullopt;
    const PhysicsEntry* e = EntryOf(ray.hitObject);
    RaycastHit hit;
    Collider* collider = e->collider;
    if (e->kind == EntryKind::Body && !e->parts.empty()) {
        bool compound = e->shape->isCompound();
        std::size_t index = compound && ray.part >= 0 ? static_cast<std::size_t>(ray.part) : 0;
        collider = e->parts[std::min(index, e->parts.size() - 1)];
    }
    if (collider) {
        hit.HitCollider = collider->SelfAs<Collider>();
        hit.Object = collider->Owner().SelfRef();
    } else {
        hit.Object = e->side.object;
    }
    hit.Point = FromBt(ray.Point());
    hit.Normal = FromBt(ray.normal);
    hit.Distance = ray.fraction * maxDistance;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(float radius, float height, Vec3 from, Vec3 to,
                                                    const SceneObject* ignore) {
    m_impl->Resolve();
    if (from == to) return std::nullopt;
    radius = std::max(radius, 0.001f);
    btCapsuleShape shape(radius, std::max(height - 2 * radius, 0.0f));
    btTransform start = Pose(from, Quat{}), end = Pose(to, Quat{});
    QueryFilter filter;
    filter.ignoreObject = ignore;
    SweepQuery query(start.getOrigin(), end.getOrigin(), filter);
    m_impl->world.convexSweepTest(&shape, start, end, query);
    if (!query.hasHit()) return std::nullopt;
    const PhysicsEntry* e = EntryOf(query.m_hitCollisionObject);
    RaycastHit hit;
    hit.Object = e ? e->side.object : Ref<SceneObject>();
    if (e && e->collider) hit.HitCollider = e->collider->SelfAs<Collider>();
    hit.Point = FromBt(query.m_hitPointWorld);
    hit.Normal = FromBt(query.m_hitNormalWorld.normalized());
    hit.Distance = query.m_closestHitFraction * Vec3::Distance(from, to);
    return hit;
}

std::vector<Penetration> PhysicsWorld::CapsuleOverlaps(float radius, float height, Vec3 center,
                                                       const SceneObject* ignore) {
    m_impl->Resolve();
    radius = std::max(radius, 0.001f);
    btCapsuleShape shape(radius, std::max(height - 2 * radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(Pose(center, Quat{}));
    QueryFilter filter;
    filter.ignoreObject = ignore;
    std::vector<Penetration> found;
    OverlapQuery query(probe, filter, found);
    m_impl->world.contactTest(&probe, query);
    return found;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return m_impl->colliders.size();
}
std::size_t PhysicsWorld::ContactCount() const {
    return m_impl->contacts.Count();
}
std::size_t PhysicsWorld::DrivingCarCount() const {
    return m_impl->drivingCars;
}
std::uint64_t PhysicsWorld::StepCount() const {
    return m_impl->steps;
}

void PhysicsWorld::Add(Collider& collider) {
    auto& r = collider.m_registration;
    if (r.world) return;
    r.world = this;
    r.entry = nullptr;
    Impl::Remember(collider);
    m_impl->colliders.push_back(&collider);
    m_impl->topologyDirty = true;
}

void PhysicsWorld::Remove(Collider& collider, bool quiet) {
    auto& r = collider.m_registration;
    if (r.world != this) return;
    std::erase(m_impl->colliders, &collider);
    PhysicsEntry* e = r.entry;
    collider.m_registration = {};
    m_impl->topologyDirty = true;
    if (!e) return;
    if (e->kind == EntryKind::Body) {
        std::erase(e->parts, &collider);
        e->shapeDirty = true;
    } else {
        m_impl->DestroyEntry(*e, quiet);
    }
}

void PhysicsWorld::Destroyed(SceneObject& object) {
    if (!object.DestroyRequested()) return;
    m_impl->contacts.Destroyed(object);
}

void PhysicsWorld::Add(RigidBody& body) {
    auto& r = body.m_registration;
    if (r.world) return;
    r.world = this;
    r.entry = &m_impl->AddBody(body);
    m_impl->topologyDirty = true;
}

void PhysicsWorld::Remove(RigidBody& body, bool quiet) {
    auto& r = body.m_registration;
    if (r.world != this) return;
    PhysicsEntry* e = r.entry;
    body.m_registration = {};
    m_impl->topologyDirty = true;
    if (e) m_impl->DestroyEntry(*e, quiet);
}

void PhysicsWorld::Add(CarController& car) {
    if (car.m_registration.world) return;
    car.m_registration.world = this;
    m_impl->cars.push_back(&car);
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
        }
    car.m_registration = {};
    m_impl->topologyDirty = true;
}

void PhysicsWorld::ApplyKinematic(RigidBody& body) {
    PhysicsEntry* e = body.m_registration.entry;
    if (!e || e->shapeDirty || !e->inWorld || e->kinematic == body.IsKinematic) return;
    m_impl->ApplyMode(*e, true);
    if (e->kinematic && e->rig && e->rig->inWorld) {
        m_impl->world.removeAction(e->rig->vehicle.get());
        e->rig->inWorld = false;
    }
}

Vec3 PhysicsWorld::Velocity(const RigidBody& body) const {
    const PhysicsEntry* e = body.m_registration.entry;
    if (!e || !e->inWorld) return body.m_registration.velocity;
    return FromBt(e->Body()->getLinearVelocity());
}

Vec3 PhysicsWorld::AngularVelocity(const RigidBody& body) const {
    const PhysicsEntry* e = body.m_registration.entry;
    if (!e || !e->inWorld) return body.m_registration.angularVelocity;
    return FromBt(e->Body()->getAngularVelocity());
}

void PhysicsWorld::SetVelocity(RigidBody& body, Vec3 velocity) {
    PhysicsEntry* e = body.m_registration.entry;
    body.m_registration.velocity = velocity;
    if (!e || !e->inWorld || e->kinematic) return;
    e->Body()->setLinearVelocity(ToBt(velocity));
    e->Body()->activate(true);
}

void PhysicsWorld::SetAngularVelocity(RigidBody& body, Vec3 velocity) {
    PhysicsEntry* e = body.m_registration.entry;
    body.m_registration.angularVelocity = velocity;
    if (!e || !e->inWorld || e->kinematic) return;
    e->Body()->setAngularVelocity(ToBt(velocity));
    e->Body()->activate(true);
}

bool PhysicsWorld::Sleeping(const RigidBody& body) const {
    const PhysicsEntry* e = body.m_registration.entry;
    return e && e->inWorld && !e->Body()->isActive();
}

void PhysicsWorld::Step(float seconds) {
    m_impl->Step(seconds);
}

}  // namespace carlot
