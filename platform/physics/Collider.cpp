/*
 * Ties a collider's life cycle to the physics world: enabling adds it, while disabling, editing
 * and destruction go through the world held in its registration, and do nothing when there is
 * none.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/NoticeFieldEdits.h"
#include "platform/physics/PhysicsWorld.h"

namespace carlot {

const TypeInfo& Collider::StaticType() {
    static const TypeInfo info = [] {
        using Self = Collider;
        return NoticeFieldEdits<Self>(
            TypeInfo::Make<Self>("Collider", {FIELD(Shape), FIELD(Size), FIELD(Radius), FIELD(Height), FIELD(Center),
                                              FIELD(IsTrigger), FIELD(Friction), FIELD(Bounciness)}));
    }();
    return info;
}

void Collider::Changed() {
    if (m_registration.world) m_registration.world->Edited(*this);
}

Collider::~Collider() {
    if (m_registration.world) m_registration.world->Remove(*this, true);
}

void Collider::OnEnabled() {
    GetEngine().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisabled() {
    if (m_registration.world) m_registration.world->Remove(*this);
}

void Collider::OnDestroyed() {
    // The world comes from the engine, not from m_registration, so it is told even when this
    // collider is not registered.
    GetEngine().Service<PhysicsWorld>().Destroyed(Owner());
}

}  // namespace carlot
