#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// What a collider and a rigid body do alike: each is in the physics world while it is switched on, leaves it when
// switched off or gone, and tells the world when game code edits its settings. Self keeps what the world built for
// it in its m_registration.
template <class Self>
class PhysicsComponent : public Component {
public:
    // Tells the world that game code edited Self's settings. Edits made without it are found within a second or two,
    // taken over late and logged as errors.
    void Changed();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

protected:
    PhysicsComponent() = default;
    void LeaveWorldQuietly();  ///< from Self's destructor: nothing is reported
};

}  // namespace carlot
