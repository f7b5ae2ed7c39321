#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ExactRay.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace carlot {

namespace {

struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
    SweepQuery(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f), direction(to - from) {}
    // Replaces Bullet's own group and mask test, so the filter alone decides what is met.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    // A refused hit returns the closest fraction so far, which leaves the sweep's range as it was
    // and lets a farther hit still be found. The direction is not normalized: a 2 m sweep straight
    // into a wall gives a dot product of -2, one sliding along it gives 0 and is refused.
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
        // Bullet also reports points with a gap left between the shapes; only real penetration, a
        // negative distance, is kept.
        if (point.getDistance() >= 0) return 0;
        bool selfIsA = a->getCollisionObject() == &self;
        const PhysicsEntry* other = EntryOf(selfIsA ? b->getCollisionObject() : a->getCollisionObject());
        // Bullet's normal points from B towards A. It is flipped when the probe is B, so that it
        // points from the other object towards the probe in both cases.
        btVector3 normal = selfIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        // One result per contact point, so the same object can appear several times. A distance of
        // -0.02 becomes a depth of 0.02.
        out.push_back({other ? other->side.object : Ref<SceneObject>(), FromBt(normal), -point.getDistance()});
        return 0;
    }
    const btCollisionObject& self;
    QueryFilter filter;
    std::vector<Penetration>& out;
};

// The nearest solid collider a shape meets on its way from one centre to another.
std::optional<RaycastHit> Sweep(btCollisionWorld& world, const btConvexShape& shape, Vec3 from, Vec3 to,
                                const SceneObject* ignore) {
    btTransform start = Pose(from, Quat{}), end = Pose(to, Quat{});
    QueryFilter filter;
    filter.ignoreObject = ignore;
    SweepQuery query(start.getOrigin(), end.getOrigin(), filter);
    world.convexSweepTest(&shape, start, end, query);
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

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers,
                                                const SceneObject* ignore) {
    m_impl->Resolve();
    Vec3 unit = direction.Normalized();
    // Written as a negation so that a NaN distance is turned away together with zero and negative
    // ones.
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
        // The ray's part number picks the collider, which needs the parts in the same order as the
        // compound's children. With three parts, part 1 gives the second collider, while -1 or a
        // shape that is no compound gives the first. The clamp below keeps the index inside the
        // list.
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
    // The ray's fraction runs from 0 to 1 over the whole length: 0.25 of a 20 m ray is 5 m.
    hit.Distance = ray.fraction * maxDistance;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(float radius, float height, Vec3 from, Vec3 to,
                                                    const SceneObject* ignore) {
    m_impl->Resolve();
    if (from == to) return std::nullopt;
    radius = std::max(radius, 0.001f);
    btCapsuleShape shape(radius, std::max(height - 2 * radius, 0.0f));
    return Sweep(m_impl->world, shape, from, to, ignore);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(float radius, Vec3 from, Vec3 to, const SceneObject* ignore) {
    m_impl->Resolve();
    if (from == to) return std::nullopt;
    btSphereShape shape(std::max(radius, 0.001f));
    return Sweep(m_impl->world, shape, from, to, ignore);
}

std::vector<Penetration> PhysicsWorld::CapsuleOverlaps(float radius, float height, Vec3 center,
                                                       const SceneObject* ignore) {
    m_impl->Resolve();
    radius = std::max(radius, 0.001f);
    btCapsuleShape shape(radius, std::max(height - 2 * radius, 0.0f));
    // The probe lives only for this call and is not added to the world, so it takes no part in the
    // simulation.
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

}  // namespace carlot
