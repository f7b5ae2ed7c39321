#include "platform/physics/RigidBody.h"

#include "platform/physics/NoticeFieldEdits.h"
#include "platform/physics/PhysicsWorld.h"

namespace carlot {

const TypeInfo& RigidBody::StaticType() {
    // Built once, on the first call, and shared by all bodies afterwards.
    static const TypeInfo info = [] {
        using Self = RigidBody;
        return NoticeFieldEdits<Self>(TypeInfo::Make<Self>(
            "RigidBody",
            {FIELD(Mass), FIELD(IsKinematic), FIELD(UseGravity), FIELD(Drag), FIELD(AngularDrag), OP(SetKinematic),
             OP(SetVelocity), OP(SetAngularVelocity), OP(AddForce), OP(AddTorque), OP(AddAngularAcceleration)}));
    }();
    return info;
}

void RigidBody::SetKinematic(bool kinematic) {
    IsKinematic = kinematic;
    // Without a world the field alone carries the change.
    if (!m_registration.world) return;
    // Taken over at once when the body is simulated already; else, like any edit, at the next step.
    m_registration.world->Edited(*this);
    m_registration.world->ApplyKinematic(*this);
}

Vec3 RigidBody::Velocity() const {
    return m_registration.world ? m_registration.world->Velocity(*this) : m_registration.velocity;
}

Vec3 RigidBody::AngularVelocity() const {
    return m_registration.world ? m_registration.world->AngularVelocity(*this) : m_registration.angularVelocity;
}

void RigidBody::SetVelocity(Vec3 velocity) {
    // A kinematic body ignores the call altogether; the value is not remembered for when it
    // becomes dynamic.
    if (IsKinematic) return;
    if (m_registration.world)
        m_registration.world->SetVelocity(*this, velocity);
    else
        m_registration.velocity = velocity;
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
    if (IsKinematic) return;
    if (m_registration.world)
        m_registration.world->SetAngularVelocity(*this, velocity);
    else
        m_registration.angularVelocity = velocity;
}

void RigidBody::AddForce(Vec3 force) {
    // Pushes add up until they are taken: 10 and then 5 along an axis make 15. They are also
    // collected without a world, and unlike velocities they are not refused for a kinematic body.
    m_registration.force += force;
    if (m_registration.world) m_registration.world->Pushed(*this);
}
void RigidBody::AddTorque(Vec3 torque) {
    m_registration.torque += torque;
    if (m_registration.world) m_registration.world->Pushed(*this);
}
void RigidBody::AddAngularAcceleration(Vec3 acceleration) {
    m_registration.angularAcceleration += acceleration;
    if (m_registration.world) m_registration.world->Pushed(*this);
}

bool RigidBody::IsSleeping() const {
    // A body without a world counts as awake.
    return m_registration.world && m_registration.world->Sleeping(*this);
}

RigidBody::~RigidBody() {
    LeaveWorldQuietly();
}

}  // namespace carlot
