#include "platform/physics/PhysicsComponent.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace carlot {

template <class Self>
void PhysicsComponent<Self>::Changed() {
    auto& self = static_cast<Self&>(*this);
    if (self.m_registration.world) self.m_registration.world->Edited(self);
}

template <class Self>
void PhysicsComponent<Self>::OnEnabled() {
    Engine& engine = GetEngine();
    engine.Service<PhysicsWorld>().Add(static_cast<Self&>(*this));
}

template <class Self>
void PhysicsComponent<Self>::OnDisabled() {
    auto& self = static_cast<Self&>(*this);
    if (self.m_registration.world) self.m_registration.world->Remove(self);
}

template <class Self>
void PhysicsComponent<Self>::OnDestroyed() {
    Engine& engine = GetEngine();
    engine.Service<PhysicsWorld>().Destroyed(Owner());
}

template <class Self>
void PhysicsComponent<Self>::LeaveWorldQuietly() {
    auto& self = static_cast<Self&>(*this);
    if (self.m_registration.world) self.m_registration.world->Remove(self, true);
}

template class PhysicsComponent<Collider>;
template class PhysicsComponent<RigidBody>;

}  // namespace carlot
