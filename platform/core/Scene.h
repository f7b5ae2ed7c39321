#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/HookList.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace carlot {

class Engine;

// The loaded scene: owns its objects (in creation order, which is the scene order hooks run in) and the templates
// that game code copies into it.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_name; }
    Engine& GetEngine() const { return m_engine; }

    // Objects.
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // A template: kept outside the scene (no hooks, never found by searches), copied in by Instantiate().
    SceneObject& CreateTemplate(std::string name);
    // Copies an object or template with all its children and components. References inside the copied hierarchy
    // are moved over to the copies.
    SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original);

    // Destruction happens at the end of the frame (or after `delay` seconds of game time, then at that frame's end).
    void Destroy(SceneObject& object, float delay = 0.0f);
    // One component goes at the end of the frame and its object stays. From now on the object's searches skip it
    // and no hook of it runs; at the end of the frame it is disabled and destroyed as with its object.
    void Destroy(Component& component);

    // Searches over live scene objects (templates excluded).
    SceneObject* Find(std::string_view name) const;  ///< first object with this name, active or not
    SceneObject* FindTemplate(std::string_view name) const;
    SceneObject* FindByPath(std::string_view path) const;  ///< "/City/Office/Computer"
    std::vector<SceneObject*> FindAllByTag(std::string_view tag, bool includeInactive = false) const;
    SceneObject* FindByTag(std::string_view tag) const;  ///< first active one
    std::vector<SceneObject*> Roots() const;
    const std::vector<std::shared_ptr<SceneObject>>& Objects() const { return m_objects; }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (auto& o : m_objects)
            if (!o->m_pendingDestroy && (includeInactive || o->ActiveInHierarchy()))
                if (auto* t = o->Get<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> found;
        for (auto& o : m_objects)
            if (!o->m_pendingDestroy && (includeInactive || o->ActiveInHierarchy()))
                for (auto* t : o->GetAll<T>()) found.push_back(t);
        return found;
    }
    Component* FindComponentByTypeName(std::string_view typeName) const;

    // Order of first-frame hooks by component type: lower runs first, equal ones in scene order.
    void SetFirstFrameOrder(std::string_view typeName, int order);
    int FirstFrameOrder(const Component& component) const;

    // Runtime internals, used by the engine.
    bool Building() const { return m_building; }
    void BeginBuild() { m_building = true; }
    void EndBuild();
    void RunFirstFrames();
    // Every started, enabled component of an active object, in scene order. Objects made while walking are seen
    // from the next walk on; destruction waits for the end of the frame, so no component goes away meanwhile.
    template <class F>
    void ForEachActive(F&& visit) {
        const std::size_t count = m_objects.size();
        for (std::size_t i = 0; i < count && i < m_objects.size(); ++i) {
            SceneObject* o = m_objects[i].get();
            if (o->m_pendingDestroy || !o->ActiveInHierarchy()) continue;
            for (std::size_t k = 0; k < o->m_components.size(); ++k) {
                Component* component = o->m_components[k].get();
                if (component->m_started && component->m_enabled && component->Alive() &&
                    !component->m_destroyRequested && o->ActiveInHierarchy())
                    visit(*component);
            }
        }
    }
    // The same, only for components whose type has a frame hook (a physics-step hook), from lists kept as
    // components start, are switched on or off and go. A component made during a walk is walked once it has had
    // its first frame; one switched on again during a walk is reached in it if it stands behind the walk's position;
    // one switched off or destroyed is not called again.
    template <class F>
    void ForEachFrameHook(F&& visit) {
        m_frameWalk.Walk(visit);
    }
    template <class F>
    void ForEachPhysicsStepHook(F&& visit) {
        m_physicsStepWalk.Walk(visit);
    }
    std::size_t FrameHookCount() const { return m_frameWalk.Size(); }
    std::size_t PhysicsStepHookCount() const { return m_physicsStepWalk.Size(); }
    void DestroyPending();
    void DestroyAllExceptSurvivors(std::vector<std::shared_ptr<SceneObject>>& survivors);
    void Adopt(std::vector<std::shared_ptr<SceneObject>> survivors);
    void DestroyNow(SceneObject& object);
    void ActivationChanged(SceneObject& object, bool wasActive);
    void ComponentAttached(SceneObject& object, Component& component);
    void ComponentEnabledChanged(Component& component, bool wasActiveAndEnabled);
    // Puts the components of an object (one component) in the walks or takes them out, as they stand now.
    void RefreshWalks(SceneObject& object);
    void RefreshWalks(Component& component);

private:
    SceneObject& NewObject(std::string name, SceneObject* parent, bool isTemplate);
    void ActivateHooks(SceneObject& object);
    void DeactivateHooks(SceneObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void QueueFirstFrame(Component& component);
    void RunHook(Component& component, const char* hook, const std::function<void()>& call);
    void DestroySubtree(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void LeaveWalks(Component& component);

    Engine& m_engine;
    std::string m_name;
    std::vector<std::shared_ptr<SceneObject>> m_objects;
    std::vector<std::shared_ptr<SceneObject>> m_templates;
    std::vector<Ref<Component>> m_firstFrameQueue;
    std::vector<Ref<Component>> m_doomedComponents;
    std::map<std::string, int, std::less<>> m_firstFrameOrder;
    HookList m_frameWalk;
    HookList m_physicsStepWalk;
    std::uint64_t m_nextOrder = 0;
    bool m_building = false;
    bool m_hasPendingDestroy = false;
    friend class Engine;
};

}  // namespace carlot
