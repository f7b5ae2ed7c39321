/*
 * Connects a component to the runtime through its owner: the owner leads to the scene, the scene
 * to the engine, and the engine does the work. Delayed calls and sequences are handed on with the
 * component itself as target, so no scheduling state is kept here. Only the enabled flag is
 * changed locally, and the scene is told of it.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace carlot {

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Read before the flag changes, because the scene needs the old state to tell whether anything
    // really switched.
    bool was = ActiveAndEnabled();
    m_enabled = enabled;
    if (m_owner) m_owner->GetScene().ComponentEnabledChanged(*this, was);
}

bool Component::ActiveAndEnabled() const {
    return m_enabled && m_owner && m_owner->ActiveInHierarchy() && Alive() && !m_destroyRequested;
}

Engine& Component::GetEngine() const {
    // The owner is not checked, so the component must be attached to an object before any service
    // is used.
    return m_owner->GetScene().GetEngine();
}
Scene& Component::GetScene() const {
    return m_owner->GetScene();
}
const GameClock& Component::Clock() const {
    return GetEngine().Clock();
}
PreferencesStore& Component::Prefs() const {
    return GetEngine().Prefs();
}
Random& Component::Rand() const {
    return GetEngine().Rand();
}
Log& Component::Logger() const {
    return GetEngine().Logger();
}

void Component::CallLater(std::string_view operation, float delay) {
    GetEngine().CallLater(*this, operation, delay);
}
void Component::CallRepeating(std::string_view operation, float delay, float interval) {
    GetEngine().CallLater(*this, operation, delay, interval);
}
void Component::CancelCalls() {
    GetEngine().CancelCalls(*this);
}
void Component::CancelCalls(std::string_view operation) {
    GetEngine().CancelCalls(*this, operation);
}
bool Component::HasPendingCall(std::string_view operation) const {
    return GetEngine().HasPendingCall(*this, operation);
}

SequenceId Component::StartSequence(Sequence sequence) {
    return GetEngine().StartSequence(*this, std::move(sequence));
}
void Component::StopSequence(SequenceId id) {
    GetEngine().StopSequence(id);
}
void Component::StopAllSequences() {
    GetEngine().StopAllSequences(*this);
}

}  // namespace carlot
