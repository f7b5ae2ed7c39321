#pragma once

// Private to the physics world, like PhysicsWorldImpl.h: its queries and the cars' wheels cast these rays.

#include "platform/physics/PhysicsWorldImpl.h"

namespace carlot {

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

    bool process(const btBroadphaseProxy* proxy) override;

    bool Hit() const { return hitObject != nullptr; }
    btVector3 Point() const { return m_from.lerp(m_to, fraction); }

    btScalar fraction = 1;
    const btCollisionObject* hitObject = nullptr;
    btVector3 normal{0, 0, 0};
    int part = -1;

private:
    // The slab test in the box's own frame. A ray that starts inside the box does not meet it, as with Bullet's
    // own shapes.
    void Box(const btCollisionObject& object, const btBoxShape& box);

    btVector3 m_from, m_to;
    QueryFilter m_filter;
};

}  // namespace carlot
