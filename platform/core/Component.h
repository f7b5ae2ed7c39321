#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Ref.h"

namespace carlot {

class Engine;
class Log;
class PreferencesStore;
class Random;
class Scene;
class SceneObject;
class Sequence;
struct GameClock;
struct TypeInfo;

using SequenceId = std::uint64_t;

// A behaviour attached to a scene object. The runtime calls the hooks; a fault thrown from one is caught, logged
// with the component and hook named, and the game goes on.
class Component : public LiveObject, public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component& other)
        : LiveObject(other),
          std::enable_shared_from_this<Component>(),
          m_hooks(other.m_hooks),
          m_enabled(other.m_enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Lifecycle, in the order the runtime calls them.
    virtual void OnCreated() {}      ///< once, when its object is first active in the scene
    virtual void OnEnabled() {}      ///< each time it becomes enabled and active
    virtual void OnFirstFrame() {}   ///< once, at the start of the first frame it is enabled and active
    virtual void OnFrame() {}        ///< every frame while enabled and active
    virtual void OnPhysicsStep() {}  ///< every fixed physics step while enabled and active
    virtual void OnContactBegin(SceneObject& /*other*/) {}
    virtual void OnContactPersist(SceneObject& /*other*/) {}  ///< once per physics step while overlapping
    virtual void OnContactEnd(SceneObject& /*other*/) {}
    virtual void OnFocusChanged(bool /*focused*/) {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}  ///< once, before the object goes; only if OnCreated ran

    virtual const TypeInfo& Type() const = 0;

    SceneObject& Owner() const { return *m_owner; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool ActiveAndEnabled() const;
    /// Its removal has been asked for (Scene::Destroy): it goes at the end of the frame, and nobody finds it now.
    bool DestroyRequested() const { return m_destroyRequested; }

    // The runtime's services, reached through the scene the component lives in.
    Engine& GetEngine() const;
    Scene& GetScene() const;
    const GameClock& Clock() const;
    PreferencesStore& Prefs() const;
    Random& Rand() const;
    carlot::Log& Logger() const;

    // Delayed calls of this component's operations by name (seconds of game time).
    void CallLater(std::string_view operation, float delay);
    void CallRepeating(std::string_view operation, float delay, float interval);
    void CancelCalls();
    void CancelCalls(std::string_view operation);
    bool HasPendingCall(std::string_view operation) const;

    // Timed sequences: run until their first wait at once, then between frames; they end with the component.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    Ref<Component> SelfRef() { return Ref<Component>(shared_from_this()); }
    template <class T>
    Ref<T> SelfAs() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

private:
    friend class Scene;
    friend class SceneObject;

    // The per-frame hooks a component type overrides, known where it is made (SceneObject::Add): the frame and the
    // physics step walk only components whose type has the hook. A type whose override is out of reach from here
    // (private, or overloaded) counts as having it.
    enum Hook : std::uint8_t { kFrameHook = 1, kPhysicsStepHook = 2 };
    template <class T>
    static constexpr std::uint8_t HooksOf() {
        static_assert(std::is_base_of_v<Component, T>);
        std::uint8_t hooks = 0;
        if constexpr (requires { &T::OnFrame; }) {
            if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) hooks |= kFrameHook;
        } else {
            hooks |= kFrameHook;
        }
        if constexpr (requires { &T::OnPhysicsStep; }) {
            if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
                hooks |= kPhysicsStepHook;
        } else {
            hooks |= kPhysicsStepHook;
        }
        return hooks;
    }

    SceneObject* m_owner = nullptr;
    std::uint32_t m_index = 0;  ///< its place among its object's components
    // A component made without its type in view (not through SceneObject::Add) is walked for both hooks.
    std::uint8_t m_hooks = kFrameHook | kPhysicsStepHook;
    bool m_inFrameWalk = false;
    bool m_inPhysicsStepWalk = false;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_enabledHookRan = false;  ///< OnEnabled ran without a matching OnDisabled yet
    bool m_destroyRequested = false;
};

}  // namespace carlot
