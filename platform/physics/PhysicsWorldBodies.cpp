/*
 * Keeps Bullet's objects in line with the game's colliders and rigid bodies. A rigid body gets an
 * entry when it joins; a collider either becomes a part of the nearest body at or above it or gets
 * an entry of its own, which Resolve decides. Joining, editing and pushing put work on shared
 * queues that the start of the next step drains, while RebuildBody and ApplyMode carry shapes and
 * settings into Bullet. Entries stay sorted by rising id, which the binary searches rely on. Pose
 * versions tell moves made by game code from those the simulation wrote back.
 */
#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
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

// The masks must mirror each other: static leaves out kinematic, so kinematic leaves out static as
// well. When a group is added or a mask changed, the other side's mask has to follow.
constexpr int kStaticMask = kDynamic | kMovingTrigger;
constexpr int kDynamicMask = kEverything;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kMovingTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kMovingTrigger;
constexpr int kMovingTriggerMask = kEverything;

// Colliders and bodies looked over each step for edits game code made without telling the world: enough that
// every one of a city's worth is seen within a second or two.
constexpr std::size_t kUntoldEditChecksPerStep = 16;

// Exact float comparison is enough, since the remembered values are plain copies of the fields and
// not results of arithmetic.
bool SameShape(const Collider& c, Collider::Kind shape, Vec3 size, float radius, float height, Vec3 center) {
    return c.Shape == shape && c.Size == size && c.Radius == radius && c.Height == height && c.Center == center;
}

// The first setting that differs from what the world took over, if any.
const char* EditedField(const Collider& c, Collider::Kind shape, Vec3 size, float radius, float height, Vec3 center,
                        bool trigger, float friction, float bounciness) {
    if (c.IsTrigger != trigger) return "IsTrigger";
    if (c.Shape != shape) return "Shape";
    if (c.Size != size) return "Size";
    if (c.Radius != radius) return "Radius";
    if (c.Height != height) return "Height";
    if (c.Center != center) return "Center";
    if (c.Friction != friction) return "Friction";
    if (c.Bounciness != bounciness) return "Bounciness";
    return nullptr;
}

// Mass is compared with the setting as it was written, not with the clamped mass in use. A Mass of
// 0 is simulated as 0.001, and comparing with that would report an edit for ever.
const char* EditedField(const RigidBody& b, const PhysicsEntry& e) {
    if (b.IsKinematic != e.kinematic) return "IsKinematic";
    if (b.Mass != e.massSetting) return "Mass";
    if (b.Drag != e.drag) return "Drag";
    if (b.AngularDrag != e.angularDrag) return "AngularDrag";
    if (b.UseGravity != e.gravity) return "UseGravity";
    return nullptr;
}

bool ById(const PhysicsEntry* a, const PhysicsEntry* b) {
    return a->id < b->id;
}

// Extents are held to at least 0.001, so zero or negative settings still give a usable shape. The
// caller owns the result and must keep it alive as long as a Bullet object points to it.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c) {
    switch (c.Shape) {
        case Collider::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(c.Radius, 0.001f));
        case Collider::Kind::Capsule: {
            float radius = std::max(c.Radius, 0.001f);
            // Bullet wants the distance between the centres of the two caps, not the full height.
            // Height 2 with radius 0.5 gives 1; a height below twice the radius gives 0, which is
            // a sphere.
            return std::make_unique<btCapsuleShape>(radius, std::max(c.Height - 2 * radius, 0.0f));
        }
        case Collider::Kind::Box:
        default: {
            // Bullet boxes are described by half extents: a Size of (2, 1, 4) becomes (1, 0.5, 2).
            Vec3 half = c.Size * 0.5f;
            return std::make_unique<btBoxShape>(
                btVector3(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)));
        }
    }
}

// Wakes the dynamic bodies a static collider was moved into, so they notice it.
struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // upcast gives null for plain collision objects, which is what standalone colliders are,
        // so only real bodies that can move are woken.
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject()) body->activate(true);
        return true;
    }
};

}  // namespace

// Rising ids appended at the end keep the list sorted. The returned reference survives growth of
// the list, as each entry has its own allocation.
PhysicsEntry& PhysicsWorld::Impl::NewEntry(EntryKind kind, SceneObject& object) {
    auto entry = std::make_unique<PhysicsEntry>();
    entry->id = nextId++;
    entry->kind = kind;
    entry->object = &object;
    entry->side = {entry->id, object.SelfRef(), {}, kind == EntryKind::Trigger, false};
    entries.push_back(std::move(entry));
    return *entries.back();
}

// Returns null once the entry is gone, so queues can hold ids of bodies that may be destroyed
// before the queue is read.
PhysicsEntry* PhysicsWorld::Impl::EntryById(std::uint64_t id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const std::unique_ptr<PhysicsEntry>& x, std::uint64_t v) { return x->id < v; });
    return it != entries.end() && (*it)->id == id ? it->get() : nullptr;
}

// A standalone collider's pose includes its Center, turned with the object: Center (0, 1, 0) on an
// object rolled 90 degrees about z ends up one metre along -x. Body entries have no collider set
// and use the object's own position; their parts' centres go into the shape instead.
btTransform PhysicsWorld::Impl::ObjectPose(const PhysicsEntry& e) {
    Vec3 position = e.object->Position();
    Quat rotation = e.object->Rotation();
    if (e.collider) position += rotation.Rotate(e.collider->Center);
    return Pose(position, rotation);
}

void PhysicsWorld::Impl::AddToWorld(PhysicsEntry& e, int group, int mask) {
    // Kept so that an entry taken out for a new shape can go back in with the same filter.
    e.group = group;
    e.mask = mask;
    if (e.kind == EntryKind::Body)
        world.addRigidBody(e.Body(), group, mask);
    else
        world.addCollisionObject(e.bullet.get(), group, mask);
    e.inWorld = true;
}

// Does nothing for an entry that is already out, so callers needn't check. The car's vehicle acts
// on the body and therefore leaves first.
void PhysicsWorld::Impl::RemoveFromWorld(PhysicsEntry& e) {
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

// Resolve passes a body only along with a trigger, since a solid collider below a body becomes a
// part of it. The entry stores the body's id, which Resolve later compares to see whether the
// trigger still belongs to the same one.
PhysicsEntry& PhysicsWorld::Impl::AddStandalone(Collider& c, PhysicsEntry* body) {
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
    // The way back from a Bullet object to its entry. It stays valid because entries don't change
    // address while they live.
    e.bullet->setUserPointer(&e);
    e.bullet->setFriction(c.Friction);
    e.bullet->setRestitution(c.Bounciness);
    e.bullet->setWorldTransform(ObjectPose(e));
    e.bullet->setInterpolationWorldTransform(e.bullet->getWorldTransform());
    e.poseVersion = c.Owner().PoseVersion();
    // A solid is static, a trigger without a body is a static trigger, and a trigger carried by a
    // body is a kinematic moving trigger. Triggers get no contact response: overlaps are found but
    // push nothing.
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
    AddToWorld(e, group, mask);
    // Its first step tests it against everything it overlaps, asleep or not; after that it sleeps until it is moved
    // or edited, and only what moves is tested against it.
    WakeForAStep(e);
    return e;
}

// The Bullet body starts without shape or mass and isn't in the world yet. Marking the shape dirty
// makes the next Resolve build it, after the queued id has let it gather the colliders below it. A
// body's bodyId is its own id.
PhysicsEntry& PhysicsWorld::Impl::AddBody(RigidBody& b) {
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
    bodiesJoined.push_back(e.id);
    carsToMatch.push_back(e.id);
    return e;
}

void PhysicsWorld::Impl::DestroyEntry(PhysicsEntry& e, bool quiet) {
    std::uint64_t id = e.id;
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const std::unique_ptr<PhysicsEntry>& x, std::uint64_t v) { return x->id < v; });
    if (it == entries.end() || (*it)->id != id) return;
    // Ownership moves to a local, so the entry can no longer be found in the list while `e` and
    // the pointers below stay valid until the function returns.
    std::unique_ptr<PhysicsEntry> gone = std::move(*it);
    entries.erase(it);
    RemoveFromWorld(*gone);
    // The wake list holds bare pointers; one left there would be followed by LetSleep after the
    // entry is freed.
    if (gone->awakeForAStep) std::erase(awakeForAStep, gone.get());
    listsDirty = true;
    for (auto* part : gone->parts) {
        // Cleared before queueing, as Resolve compares this pointer with the new body and would
        // otherwise look at a freed entry.
        part->m_registration.entry = nullptr;
        ToResolve(*part);  // to an outer body, or on its own
    }
    if (gone->collider && gone->collider->m_registration.entry == gone.get())
        gone->collider->m_registration.entry = nullptr;
    // These triggers keep their entries for now, but their bodyId names a body that is gone.
    // Resolve finds another id, or 0 for no body, sees the mismatch and replaces the entry.
    if (gone->kind == EntryKind::Body)
        for (auto& e : entries)
            if (e->bodyId == id && e->collider) ToResolve(*e->collider);  // its triggers stay where they are
    // Last, as the news may run game code.
    using Leaving = ContactDiff::Leaving;
    // Quiet is tested first, so the object isn't asked anything when the call comes from a
    // destructor.
    contacts.Leave(id, quiet                              ? Leaving::Quietly
                       : gone->object->DestroyRequested() ? Leaving::Destroyed
                                                          : Leaving::SwitchedOff);
}

// Builds one shape out of all the parts and puts the body back into the world through ApplyMode.
// It runs for the first build as well as for every later change of parts, and reads the
// RigidBody's settings afresh each time.
void PhysicsWorld::Impl::RebuildBody(PhysicsEntry& e) {
    e.shapeDirty = false;
    RemoveFromWorld(e);
    // The old compound has bare pointers to these child shapes, so it must not be used between
    // here and setCollisionShape below. The body is already out of the world by now.
    e.childShapes.clear();
    btRigidBody* body = e.Body();
    SceneObject& owner = *e.object;
    if (e.parts.empty()) {
        // Shapeless bodies still fall and turn; they touch nothing.
        e.shape = std::make_unique<btSphereShape>(0.05f);
    } else if (e.parts.size() == 1 && &e.parts[0]->Owner() == &owner && e.parts[0]->Center == Vec3{}) {
        // A lone collider on the body's own object with no offset already lines up with the body,
        // so it needs no compound around it.
        e.shape = MakeShape(*e.parts[0]);
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.parts.size()));
        Quat inverse = owner.Rotation().Inverse();
        for (auto* part : e.parts) {
            SceneObject& o = part->Owner();
            Quat rotation = inverse * o.Rotation();
            // Places the part in the body's own space, as things stand at the time of building.
            // With an unrotated body at (10, 0, 0) and an unrotated part at (10, 1, 2) whose
            // Center is (0, 0.5, 0), the child sits at (0, 1.5, 2).
            Vec3 position = inverse.Rotate(o.Position() - owner.Position()) + rotation.Rotate(part->Center);
            e.childShapes.push_back(MakeShape(*part));
            compound->addChildShape(Pose(position, rotation), e.childShapes.back().get());
        }
        e.shape = std::move(compound);
    }
    body->setCollisionShape(e.shape.get());
    // The body has a single friction and bounciness, taken from its first part; the values of
    // further parts have no effect.
    float friction = e.parts.empty() ? 0.5f : e.parts[0]->Friction;
    float bounciness = e.parts.empty() ? 0.0f : e.parts[0]->Bounciness;
    body->setFriction(friction);
    body->setRestitution(bounciness);
    btTransform pose = ObjectPose(e);
    body->setCenterOfMassTransform(pose);
    e.poseVersion = owner.PoseVersion();
    // Passing false lets a body that is reshaped in mid-flight keep its velocity.
    ApplyMode(e, false);
    // Only for the first build. Later the velocity in Bullet is the current one, and the stored
    // value may be long out of date.
    if (!e.built && !e.kinematic) {
        // Velocities set before the body joined the world.
        auto& r = e.rigidBody->m_registration;
        body->setLinearVelocity(ToBt(r.velocity));
        body->setAngularVelocity(ToBt(r.angularVelocity));
    }
    e.built = true;
}

// Carries the RigidBody's settings into the entry and the Bullet body. The body leaves the world
// and joins again because group and mask are given on joining. The shape must already be built,
// since the inertia is computed from it.
void PhysicsWorld::Impl::ApplyMode(PhysicsEntry& e, bool resetVelocity) {
    listsDirty = true;
    RemoveFromWorld(e);
    RigidBody& rb = *e.rigidBody;
    btRigidBody* body = e.Body();
    e.kinematic = rb.IsKinematic;
    e.massSetting = rb.Mass;
    // Bullet takes a mass of zero to mean an immovable body, so a dynamic one gets at least 0.001.
    e.mass = std::max(rb.Mass, 0.001f);
    e.drag = rb.Drag;
    e.angularDrag = rb.AngularDrag;
    e.gravity = rb.UseGravity;
    int flags =
        body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    int group = kDynamic, mask = kDynamicMask;
    if (e.kinematic) {
        // Setting zero mass makes Bullet raise the static flag, so the flags have to be written
        // after this call, from the copy cleaned above.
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
        // Brings the world-space inertia in line with the new mass and the current rotation;
        // torques would otherwise act on the old values.
        body->updateInertiaTensor();
    }
    // With an empty mask the small sphere given to a body without parts meets nothing.
    if (e.parts.empty()) mask = 0;
    body->setDamping(std::clamp(e.drag, 0.0f, 1.0f), std::clamp(e.angularDrag, 0.0f, 1.0f));
    // Must be settled before the body joins, because addRigidBody hands the world's gravity to
    // bodies without this flag.
    if (e.gravity)
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (resetVelocity) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    body->clearForces();
    // Bullet derives a kinematic body's velocity from the difference between these two poses;
    // making them equal means none is made up from an old pose.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    AddToWorld(e, group, mask);
    // Set explicitly after joining: a body whose UseGravity was switched off would otherwise keep
    // the gravity it was given before.
    body->setGravity(e.gravity && !e.kinematic ? world.getGravity() : btVector3(0, 0, 0));
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
}

// Decides which entry each waiting collider belongs to, then builds the bodies whose parts
// changed, then matches bodies with cars. The dirty flag is cleared at the start, so changes made
// by game code during the run raise it again for the next call.
void PhysicsWorld::Impl::Resolve() {
    if (!topologyDirty) return;
    topologyDirty = false;
    listsDirty = true;
    // A body that joined takes the colliders on its object and below it.
    for (std::uint64_t id : bodiesJoined) {
        PhysicsEntry* e = EntryById(id);
        if (!e) continue;
        // Walks the whole subtree with a stack, including colliders that belong to a body further
        // down. Those are queued too, but the search below finds their nearer body again and
        // leaves them alone.
        std::vector<SceneObject*> below{e->object};
        while (!below.empty()) {
            SceneObject* o = below.back();
            below.pop_back();
            for (auto* c : o->GetAll<Collider>())
                if (c->m_registration.world) ToResolve(*c);
            below.insert(below.end(), o->Children().begin(), o->Children().end());
        }
    }
    bodiesJoined.clear();
    // Taking an entry out may report to game code, which may switch colliders on or off meanwhile. Those stay in
    // memory until the end of the frame, so the check below is safe; those switched on wait for the next resolve.
    std::vector<Collider*> pending;
    pending.swap(collidersToResolve);
    for (auto* c : pending) c->m_registration.toResolve = false;
    // Sorting by joining order makes the order of parts, and the ids of new entries, independent
    // of the order in which colliders were queued.
    std::sort(pending.begin(), pending.end(),
              [](const Collider* a, const Collider* b) { return a->m_registration.joined < b->m_registration.joined; });
    for (auto* c : pending) {
        if (c->m_registration.world == nullptr) continue;
        PhysicsEntry* body = nullptr;
        // Climbs from the collider's own object, so the nearest body wins: with a body on the
        // parent and another on the grandparent, the parent's is taken. Bodies without an entry
        // are passed over.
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
            // Nothing to do if the entry already stands for the same body and the same trigger
            // setting. A solid that was just turned into a trigger still points to the body's
            // entry, hence the check of the kind.
            if (current && current->kind != EntryKind::Body && current->bodyId == bodyId &&
                current->Trigger() == c->IsTrigger)
                continue;
            Detach(*c);
            c->m_registration.entry = &AddStandalone(*c, body);
        }
        // The settings were just taken over, so the snapshot is renewed to keep them from being
        // found as an edit later.
        Remember(*c);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->shapeDirty) RebuildBody(*entries[i]);
    // A body can be queued more than once; sorting and dropping repeats handles each once, in
    // joining order.
    std::sort(carsToMatch.begin(), carsToMatch.end());
    carsToMatch.erase(std::unique(carsToMatch.begin(), carsToMatch.end()), carsToMatch.end());
    for (std::uint64_t id : carsToMatch) {
        PhysicsEntry* e = EntryById(id);
        if (!e || e->kind != EntryKind::Body) continue;
        CarController* car = e->object->Get<CarController>();
        // A car that isn't registered with the world counts as no car.
        if (car && !car->m_registration.world) car = nullptr;
        if (e->car != car) {
            // The rig belongs to the former car. Its vehicle leaves the world before reset frees
            // it, as the world keeps a bare pointer to it.
            if (e->rig && e->rig->inWorld) world.removeAction(e->rig->vehicle.get());
            e->rig.reset();
            e->car = car;
        }
    }
    carsToMatch.clear();
}

// The collider's own flag keeps it in the queue once. The dirty flag is raised even for one
// already queued, or Resolve would return early.
void PhysicsWorld::Impl::ToResolve(Collider& c) {
    topologyDirty = true;
    if (c.m_registration.toResolve) return;
    c.m_registration.toResolve = true;
    collidersToResolve.push_back(&c);
}

// Taking out a part only marks its body for a rebuild. A standalone entry is destroyed on the
// spot, which can run game code, so the collider forgets the entry beforehand.
void PhysicsWorld::Impl::Detach(Collider& c) {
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

// The snapshot that TakeEdit and FindUntoldEdits compare with. It has to be renewed whenever
// settings are taken over.
void PhysicsWorld::Impl::Remember(Collider& c) {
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

// Collider edits come first because they can queue a collider for Resolve or mark a body for
// reshaping. Resolve then settles ownership, and body settings follow once the parts are final.
void PhysicsWorld::Impl::TakeEdits() {
    FindUntoldEdits();
    if (!editedColliders.empty()) {
        std::vector<Collider*> edited;
        // Emptied by swapping, so that anything queued from here on waits in the member list for
        // the next step.
        edited.swap(editedColliders);
        // In the order they joined the world, as a walk over them all would take them.
        std::sort(edited.begin(), edited.end(), [](const Collider* a, const Collider* b) {
            const PhysicsEntry* x = a->m_registration.entry;
            const PhysicsEntry* y = b->m_registration.entry;
            return (x ? x->id : 0) < (y ? y->id : 0);
        });
        for (auto* c : edited) {
            c->m_registration.edited = false;
            TakeEdit(*c);
        }
    }
    Resolve();
    // Bodies to reshape or to switch to their new settings, in the order they joined.
    std::vector<PhysicsEntry*> bodies;
    // Resolve returns early when no collider or body joined, left or changed sides, so bodies
    // marked only by an edit to a part are picked up here.
    if (bodiesToReshape) {
        bodiesToReshape = false;
        for (auto& e : entries)
            if (e->shapeDirty) bodies.push_back(e.get());
    }
    for (auto* b : editedBodies) {
        b->m_registration.edited = false;
        if (PhysicsEntry* e = b->m_registration.entry) bodies.push_back(e);
    }
    editedBodies.clear();
    if (bodies.empty()) return;
    std::sort(bodies.begin(), bodies.end(), ById);
    // A body can be in the list twice, once for its shape and once for its own settings.
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    for (auto* e : bodies) {
        // Rebuilding already applies the body's settings, so the TakeEdit after it finds no
        // difference and returns.
        if (e->shapeDirty) RebuildBody(*e);
        TakeEdit(*e->rigidBody);
    }
}

void PhysicsWorld::Impl::TakeEdit(Collider& c) {
    auto& r = c.m_registration;
    if (c.IsTrigger != r.trigger) {
        // Returns without renewing the snapshot: Resolve makes or finds the right entry from the
        // current settings and does that itself.
        ToResolve(c);  // a trigger stands on its own; a solid may belong to a body
        return;
    }
    bool shapeChanged = !SameShape(c, r.shape, r.size, r.radius, r.height, r.center);
    if (!shapeChanged && c.Friction == r.friction && c.Bounciness == r.bounciness) return;
    Remember(c);
    PhysicsEntry* e = r.entry;
    // Without an entry there is nothing to update; the settings are read when Resolve builds one.
    if (!e) return;
    // A part has no Bullet object of its own, so even a change of friction goes through a rebuild
    // of the whole body.
    if (e->kind == EntryKind::Body) {
        e->shapeDirty = true;
        bodiesToReshape = true;
        return;
    }
    e->bullet->setFriction(c.Friction);
    e->bullet->setRestitution(c.Bounciness);
    if (shapeChanged) {
        // Out and in again: the world keeps per-pair work made for the old shape otherwise.
        bool wasIn = e->inWorld;
        RemoveFromWorld(*e);
        e->shape = MakeShape(c);
        e->bullet->setCollisionShape(e->shape.get());
        if (wasIn) AddToWorld(*e, e->group, e->mask);
        e->poseVersion = 0;  // the centre may have moved: placed again with the moves
    }
}

// A body not built yet reads its settings when it is. Velocity is dropped only when IsKinematic
// flips; a new mass or drag leaves the body moving as it was.
void PhysicsWorld::Impl::TakeEdit(RigidBody& rb) {
    PhysicsEntry* e = rb.m_registration.entry;
    if (!e || !e->built || !EditedField(rb, *e)) return;
    ApplyMode(*e, rb.IsKinematic != e->kinematic);
}

// Goes round colliders and entries with a cursor each, at most 16 of either per step: 1000
// colliders take 63 steps for a full round. With fewer than 16, each is looked at once. What it
// finds is queued as if it had been told, and TakeEdits handles it in the same step.
void PhysicsWorld::Impl::FindUntoldEdits() {
    for (std::size_t n = std::min(kUntoldEditChecksPerStep, colliders.size()); n > 0; --n) {
        // Checked on every turn, as removals since the last step can leave the cursor past the
        // end.
        if (nextColliderToCheck >= colliders.size()) nextColliderToCheck = 0;
        Collider& c = *colliders[nextColliderToCheck++];
        auto& r = c.m_registration;
        if (r.edited || !r.entry) continue;  // told, or not built yet: its settings are read when it is
        const char* field =
            EditedField(c, r.shape, r.size, r.radius, r.height, r.center, r.trigger, r.friction, r.bounciness);
        if (!field) continue;
        engine.Logger().Error(
            std::string("Collider.") + field + " of " + c.Owner().Path() +
            " was set without Collider.Changed(): it took effect late. Call Changed() after setting it");
        r.edited = true;
        editedColliders.push_back(&c);
    }
    for (std::size_t n = std::min(kUntoldEditChecksPerStep, entries.size()); n > 0; --n) {
        if (nextEntryToCheck >= entries.size()) nextEntryToCheck = 0;
        PhysicsEntry& e = *entries[nextEntryToCheck++];
        // Entries that aren't bodies use up a check too; their settings are covered by the loop
        // over colliders.
        if (e.kind != EntryKind::Body || !e.built || e.rigidBody->m_registration.edited) continue;
        const char* field = EditedField(*e.rigidBody, e);
        if (!field) continue;
        engine.Logger().Error(
            std::string("RigidBody.") + field + " of " + e.object->Path() +
            " was set without RigidBody.Changed(): it took effect late. Call Changed() after setting it");
        e.rigidBody->m_registration.edited = true;
        editedBodies.push_back(e.rigidBody);
    }
}

// The lists hold bare pointers, so whatever destroys an entry or changes its mode or car must set
// listsDirty. Walking the entries in order keeps both lists in joining order.
void PhysicsWorld::Impl::RebuildLists() {
    listsDirty = false;
    carEntries.clear();
    dynamicBodies.clear();
    for (auto& e : entries) {
        if (e->kind != EntryKind::Body) continue;
        if (e->car) carEntries.push_back(e.get());
        if (!e->kinematic) dynamicBodies.push_back(e.get());
    }
}

// For standalone entries only, since Bullet decides for itself when a body sleeps. The flag keeps
// an entry from being listed twice when it is edited and moved in the same step.
void PhysicsWorld::Impl::WakeForAStep(PhysicsEntry& e) {
    if (e.kind == EntryKind::Body) return;
    e.bullet->setActivationState(ACTIVE_TAG);
    if (e.awakeForAStep) return;
    e.awakeForAStep = true;
    awakeForAStep.push_back(&e);
}

// Runs after the simulation, so each listed entry has had one full step awake. Bullet skips a pair
// when both sides are asleep, which is what makes resting colliders cheap.
void PhysicsWorld::Impl::LetSleep() {
    for (auto* e : awakeForAStep) {
        e->awakeForAStep = false;
        e->bullet->setActivationState(ISLAND_SLEEPING);
    }
    awakeForAStep.clear();
}

// Looks for entries whose object has a pose version other than the one last seen. A version is
// enough to tell, so unmoved entries cost one comparison.
void PhysicsWorld::Impl::TakeMoves() {
    for (auto& entry : entries) {
        PhysicsEntry& e = *entry;
        std::uint64_t version = e.object->PoseVersion();
        if (version == e.poseVersion) continue;
        e.poseVersion = version;
        btTransform pose = ObjectPose(e);
        if (e.kind == EntryKind::Body) {
            btRigidBody* body = e.Body();
            body->setCenterOfMassTransform(pose);
            // Both poses are set alike, so the move counts as a jump and not as motion over the
            // step. The body's velocity isn't touched.
            body->setInterpolationWorldTransform(pose);
            if (e.inWorld) world.updateSingleAabb(body);
            body->activate(true);
            // The suspension's state was measured at the old place and would give a false kick at
            // the new one.
            if (e.rig) e.rig->vehicle->resetSuspension();
            continue;
        }
        e.bullet->setWorldTransform(pose);
        e.bullet->setInterpolationWorldTransform(pose);
        if (!e.inWorld) continue;
        world.updateSingleAabb(e.bullet.get());
        WakeForAStep(e);  // tested this step against what it was moved onto, asleep or not
        // Only colliders that belong to no body wake what lies around their new box; a carried
        // trigger would otherwise keep waking everything its body passes.
        if (e.bodyId == 0) {
            btVector3 low, high;
            e.bullet->getCollisionShape()->getAabb(pose, low, high);
            WakeBodies wake;
            broadphase.aabbTest(low, high, wake);
        }
    }
}

// Hands over the pushes summed up in each registration since the last step. A push lasts one step,
// after which the sums go back to zero.
void PhysicsWorld::Impl::ApplyPushes(float seconds) {
    if (pushedBodies.empty()) return;
    std::vector<RigidBody*> pushed;
    // Swapped out first, as bodies not yet in the world are put back into the member list during
    // the loop. Their flag stays set, which matches their still being queued.
    pushed.swap(pushedBodies);
    for (auto* rb : pushed) {
        auto& r = rb->m_registration;
        PhysicsEntry* e = r.entry;
        if (!e || !e->inWorld) {
            pushedBodies.push_back(rb);  // held until the body is simulated
            continue;
        }
        r.pushed = false;
        if (e->kinematic) {
            // Forces don't move a kinematic body; they are dropped so that they don't burst out
            // when it turns dynamic.
            r.force = r.torque = r.angularAcceleration = Vec3{};
            continue;
        }
        btRigidBody* body = e->Body();
        bool pushedNow = false;
        if (r.force != Vec3{}) {
            body->applyCentralForce(ToBt(r.force));
            pushedNow = true;
        }
        if (r.torque != Vec3{}) {
            body->applyTorque(ToBt(r.torque));
            pushedNow = true;
        }
        if (r.angularAcceleration != Vec3{}) {
            // Added straight to the velocity, so mass and inertia play no part: an acceleration of
            // 6 over a step of 0.02 seconds adds 0.12.
            body->setAngularVelocity(body->getAngularVelocity() + ToBt(r.angularAcceleration * seconds));
            pushedNow = true;
        }
        // A sleeping body wouldn't respond to the force. Pushes that sum to zero leave it asleep.
        if (pushedNow) body->activate(true);
        r.force = r.torque = r.angularAcceleration = Vec3{};
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto* entry : dynamicBodies) {
        PhysicsEntry& e = *entry;
        // A body at rest has nothing new to write, so its object's pose version stays put as well.
        if (!e.inWorld || !e.Body()->isActive()) continue;
        const btTransform& pose = e.Body()->getCenterOfMassTransform();
        e.object->SetPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Without this, TakeMoves would take the simulation's own write for a move by game code,
        // teleport the body every step and never let it sleep.
        e.poseVersion = e.object->PoseVersion();
    }
}

// Only registers and queues the collider; Resolve gives it an entry. The joining number fixes its
// place in the order of later work. Adding it twice has no effect.
void PhysicsWorld::Add(Collider& collider) {
    auto& r = collider.m_registration;
    if (r.world) return;
    r.world = this;
    r.entry = nullptr;
    r.joined = m_impl->nextJoin++;
    Impl::Remember(collider);
    m_impl->colliders.push_back(&collider);
    m_impl->ToResolve(collider);
}

void PhysicsWorld::Remove(Collider& collider, bool quiet) {
    auto& r = collider.m_registration;
    if (r.world != this) return;
    std::erase(m_impl->colliders, &collider);
    // The queues hold bare pointers, and the flags say which of them contain this collider, so
    // they are read before the registration is wiped.
    if (r.edited) std::erase(m_impl->editedColliders, &collider);
    if (r.toResolve) std::erase(m_impl->collidersToResolve, &collider);
    PhysicsEntry* e = r.entry;
    collider.m_registration = {};
    m_impl->topologyDirty = true;
    if (!e) return;
    if (e->kind == EntryKind::Body) {
        std::erase(e->parts, &collider);
        // The body keeps its old shape until Resolve rebuilds it; the dirty flag set above makes
        // sure that happens.
        e->shapeDirty = true;
    } else {
        m_impl->DestroyEntry(*e, quiet);
    }
}

// Unlike a collider, a body gets its entry at once, though Resolve must still shape it and put it
// in the world.
void PhysicsWorld::Add(RigidBody& body) {
    auto& r = body.m_registration;
    if (r.world) return;
    r.world = this;
    r.entry = &m_impl->AddBody(body);
    m_impl->topologyDirty = true;
    // Pushes made before joining are waiting in the registration, but Pushed ignored them for lack
    // of a world, so the body is queued now.
    if (r.force != Vec3{} || r.torque != Vec3{} || r.angularAcceleration != Vec3{}) Pushed(body);
}

void PhysicsWorld::Remove(RigidBody& body, bool quiet) {
    auto& r = body.m_registration;
    if (r.world != this) return;
    if (r.edited) std::erase(m_impl->editedBodies, &body);
    if (r.pushed) std::erase(m_impl->pushedBodies, &body);
    PhysicsEntry* e = r.entry;
    // Wiped before the entry is destroyed, so game code hearing of ended contacts finds the body
    // already unregistered.
    body.m_registration = {};
    m_impl->topologyDirty = true;
    if (e) m_impl->DestroyEntry(*e, quiet);
}

// Repeated calls before the next step queue the collider once. Outside the world the call is
// ignored, as joining reads the settings anyway.
void PhysicsWorld::Edited(Collider& collider) {
    auto& r = collider.m_registration;
    if (r.world != this || r.edited) return;
    r.edited = true;
    m_impl->editedColliders.push_back(&collider);
}

void PhysicsWorld::Edited(RigidBody& body) {
    auto& r = body.m_registration;
    if (r.world != this || r.edited) return;
    r.edited = true;
    m_impl->editedBodies.push_back(&body);
}

// Queues the body only; the amounts themselves are summed in its registration and read by
// ApplyPushes.
void PhysicsWorld::Pushed(RigidBody& body) {
    auto& r = body.m_registration;
    if (r.world != this || r.pushed) return;
    r.pushed = true;
    m_impl->pushedBodies.push_back(&body);
}

// Switches the mode right away instead of at the next step, and stops the body. One waiting for a
// rebuild is left alone, since the rebuild reads IsKinematic itself.
void PhysicsWorld::ApplyKinematic(RigidBody& body) {
    PhysicsEntry* e = body.m_registration.entry;
    if (!e || e->shapeDirty || !e->inWorld || e->kinematic == body.IsKinematic) return;
    m_impl->ApplyMode(*e, true);
    if (e->kinematic && e->rig && e->rig->inWorld) {
        m_impl->world.removeAction(e->rig->vehicle.get());
        e->rig->inWorld = false;
    }
}

// Outside the world the stored value is returned, so a velocity set before joining can be read
// back.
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
    // Stored in every case: a body that hasn't joined yet gets it on its first build. A kinematic
    // body keeps only the stored value.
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

// A body that isn't in the world counts as not sleeping.
bool PhysicsWorld::Sleeping(const RigidBody& body) const {
    const PhysicsEntry* e = body.m_registration.entry;
    return e && e->inWorld && !e->Body()->isActive();
}

std::size_t PhysicsWorld::AwakeCount() const {
    std::size_t awake = 0;
    for (auto& e : m_impl->entries)
        if (e->inWorld && e->bullet->isActive()) ++awake;
    return awake;
}

}  // namespace carlot
