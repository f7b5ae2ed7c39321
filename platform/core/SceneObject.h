#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace carlot {

class Scene;

// An object of the loaded scene: a name, a tag, an active flag, a transform and its components. Owned by its scene;
// other code keeps a Ref<SceneObject>.
class SceneObject : public LiveObject, public std::enable_shared_from_this<SceneObject> {
public:
    std::string Name;
    std::string Tag;

    // Active flag: its own, and in its hierarchy (own flag and every parent's; a template's never).
    void SetActive(bool active);
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_chainActive && !m_isTemplate; }

    // Transform. Local pose is relative to the parent; world pose composes the parents'.
    Vec3 LocalPosition() const { return m_localPosition; }
    Quat LocalRotation() const { return m_localRotation; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalPosition(Vec3 position);
    void SetLocalRotation(Quat rotation);
    void SetLocalScale(Vec3 scale);
    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);
    void SetPose(Vec3 position, Quat rotation);
    Vec3 Forward() const { return Rotation().Rotate(Vec3::Forward()); }
    Vec3 Right() const { return Rotation().Rotate(Vec3::Right()); }
    Vec3 Up() const { return Rotation().Rotate(Vec3::Up()); }
    Vec3 TransformPoint(Vec3 local) const;
    /// Bumped at every change of this object's local pose; lets physics notice moves made by game code.
    std::uint64_t PoseVersion() const { return m_poseVersion; }

    SceneObject* Parent() const { return m_parent; }
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    std::size_t ChildCount() const { return m_children.size(); }
    SceneObject* Child(std::size_t index) const;
    const std::vector<SceneObject*>& Children() const { return m_children; }
    SceneObject* FindChild(std::string_view name) const;
    std::string Path() const;  ///< "/City/Office/Computer"

    // Components.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        component->m_hooks = Component::HooksOf<T>();
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Components whose removal has been asked for are not found.
    template <class T>
    T* Get() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && Present(*c)) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> GetRef() const {
        for (auto& c : m_components)
            if (auto t = std::dynamic_pointer_cast<T>(c); t && Present(*c)) return Ref<T>(t);
        return {};
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> found;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && Present(*c)) found.push_back(t);
        return found;
    }
    // In this object and its children, depth first.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (auto* t = Get<T>()) return t;
        for (auto* child : m_children)
            if (includeInactive || child->ActiveSelf())
                if (auto* t = child->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    Component* GetByTypeName(std::string_view typeName) const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return m_components; }

    Scene& GetScene() const { return *m_scene; }
    /// Its destruction has been asked for and happens at the end of the frame (or is under way).
    bool DestroyRequested() const { return m_pendingDestroy; }
    Ref<SceneObject> SelfRef() { return Ref<SceneObject>(shared_from_this()); }
    bool IsTemplate() const { return m_isTemplate; }

    // Kept through scene loads (only for objects at the root).
    void SurviveLoads();
    bool SurvivesLoads() const { return m_survivesLoads; }

private:
    friend class Scene;
    static bool Present(const Component& c) { return c.Alive() && !c.DestroyRequested(); }
    void Attach(std::shared_ptr<Component> component);
    void PoseChanged();
    // Works out the in-hierarchy flag again from its own and its parent's, and for its children when it changed.
    void UpdateChainActive();

    Scene* m_scene = nullptr;
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    std::vector<std::shared_ptr<Component>> m_components;
    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale{1, 1, 1};
    std::uint64_t m_poseVersion = 0;
    std::uint64_t m_sceneOrder = 0;  ///< its place in the scene's order, which the hooks run in
    bool m_activeSelf = true;
    bool m_chainActive = true;  ///< its own flag and every parent's are on; kept by SetActive and SetParent
    bool m_isTemplate = false;
    bool m_survivesLoads = false;
    bool m_pendingDestroy = false;
};

// Switches on or off the object a handle points at, or the object a component sits on (a button, a text, a camera).
// A handle that reads as none is skipped, as a prop or HUD element the scene does not have.
void Show(const Ref<SceneObject>& object, bool shown);
template <class C>
requires std::derived_from<C, Component>
void Show(const Ref<C>& component, bool shown) {
    if (C* c = component.Get()) c->Owner().SetActive(shown);
}

// Switches the object's child at `index`; a child it does not have is skipped.
void ShowChild(SceneObject& object, std::size_t index, bool shown);

}  // namespace carlot
