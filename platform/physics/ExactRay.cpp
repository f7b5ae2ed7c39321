/*
 * Finds the nearest hit along a ray among the objects the broadphase offers. `fraction` runs from
 * 0 at the start to 1 at the end and only shrinks, so each candidate has to beat the best hit so
 * far. Boxes are solved directly, and other shapes go through Bullet's single-object ray test,
 * with both paths filling the same result fields.
 */
#include "platform/physics/ExactRay.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {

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

}  // namespace

bool ExactRay::process(const btBroadphaseProxy* proxy) {
    if (fraction <= 0) return false;
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!m_filter.Accepts(object)) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        Box(*object, *static_cast<const btBoxShape*>(shape));
        return true;
    }
    RayQuery inner(m_from, m_to, m_filter);
    // Starting from the best hit so far lets Bullet discard anything farther away.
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

void ExactRay::Box(const btCollisionObject& object, const btBoxShape& box) {
    const btTransform& pose = object.getWorldTransform();
    btTransform toLocal = pose.inverse();
    btVector3 origin = toLocal(m_from);
    // A direction is only rotated, never moved. The pose keeps lengths, so a fraction found in the
    // box's frame holds in the world too.
    btVector3 delta = toLocal.getBasis() * (m_to - m_from);
    btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces: it misses if it starts outside them, and
        // otherwise they set no limit. This also avoids dividing by zero.
        if (std::abs(delta[i]) < 1e-12f) {
            if (std::abs(origin[i]) > half[i]) return;
            continue;
        }
        // With half extent 1, origin -3 and delta 4, the ray enters this slab at 0.5 and leaves it
        // at 1. A negative delta gives the two in reverse, hence the swap.
        btScalar a = (-half[i] - origin[i]) / delta[i], b = (half[i] - origin[i]) / delta[i];
        if (a > b) std::swap(a, b);
        if (a > enter) {
            enter = a;
            axis = i;
        }
        leave = std::min(leave, b);
        if (enter > leave) return;
    }
    // No axis means no face was crossed after the start, as when the ray begins inside the box.
    if (axis < 0 || enter >= fraction) return;
    btVector3 local(0, 0, 0);
    // The face that was entered looks back against the ray: travel towards +x gives a normal of
    // -x.
    local[axis] = delta[axis] > 0 ? -1 : 1;
    fraction = enter;
    hitObject = &object;
    normal = pose.getBasis() * local;
    // Clears the child index that a farther compound hit may have left.
    part = -1;
}

}  // namespace carlot
