#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace carlot {

CARLOT_REFLECT(Collider, FIELD(Shape), FIELD(Size), FIELD(Radius), FIELD(Height), FIELD(Center), FIELD(IsTrigger),
               FIELD(Friction), FIELD(Bounciness));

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
    GetEngine().Service<PhysicsWorld>().Destroyed(Owner());
}

}  // namespace carlot
