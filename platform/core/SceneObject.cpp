/*
 * Keeps a tree of objects consistent in activity, pose and components. Local pose is stored and
 * world pose is worked out on demand by walking up the parents, while the in-hierarchy active flag
 * is cached and pushed down to the children when it changes. The pose setters end in
 * PoseChanged(), which raises the version of the object and its descendants. SetActive, SetParent
 * and Attach tell the scene, if there is one, once the object's own state is up to date.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"

namespace carlot {

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // Read before the flag changes, since the scene is handed the old in-hierarchy state. It is
    // told even when a switched-off parent keeps that state the same.
    bool was = ActiveInHierarchy();
    m_activeSelf = active;
    UpdateChainActive();
    if (m_scene) m_scene->ActivationChanged(*this, was);
}

void SceneObject::UpdateChainActive() {
    const bool chain = m_activeSelf && (!m_parent || m_parent->m_chainActive);
    // A child's flag depends only on its own switch and this result, so an unchanged result ends
    // the walk. A new one must be stored before the children read it.
    if (chain == m_chainActive) return;
    m_chainActive = chain;
    if (m_scene) m_scene->RefreshWalks(*this);
    for (auto* child : m_children) child->UpdateChainActive();
}

// Descendants' versions rise too: their world pose moves with this object although their local
// pose stays as it is.
void SceneObject::PoseChanged() {
    ++m_poseVersion;
    for (auto* child : m_children) child->PoseChanged();
}

void SceneObject::SetLocalPosition(Vec3 position) {
    m_localPosition = position;
    PoseChanged();
}
void SceneObject::SetLocalRotation(Quat rotation) {
    m_localRotation = rotation.Normalized();
    PoseChanged();
}
void SceneObject::SetLocalScale(Vec3 scale) {
    m_localScale = scale;
    PoseChanged();
}

Vec3 SceneObject::Position() const {
    if (!m_parent) return m_localPosition;
    return m_parent->TransformPoint(m_localPosition);
}

Quat SceneObject::Rotation() const {
    if (!m_parent) return m_localRotation;
    return (m_parent->Rotation() * m_localRotation).Normalized();
}

// Applies scale, then rotation, then translation, and repeats this up to the root. With scale 2,
// no rotation and position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0) in the parent.
Vec3 SceneObject::TransformPoint(Vec3 local) const {
    Vec3 scaled{local.x * m_localScale.x, local.y * m_localScale.y, local.z * m_localScale.z};
    Vec3 inParent = m_localPosition + m_localRotation.Rotate(scaled);
    return m_parent ? m_parent->TransformPoint(inParent) : inParent;
}

void SceneObject::SetPosition(Vec3 position) {
    if (!m_parent) {
        SetLocalPosition(position);
        return;
    }
    // Inverse of the parent's transform (rotation and scale).
    Vec3 rel = m_parent->Rotation().Inverse().Rotate(position - m_parent->Position());
    Vec3 s{1, 1, 1};
    for (const SceneObject* p = m_parent; p; p = p->m_parent)
        s = {s.x * p->m_localScale.x, s.y * p->m_localScale.y, s.z * p->m_localScale.z};
    // An axis with a combined scale of 0 cannot be divided back, so its local coordinate becomes
    // 0.
    SetLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void SceneObject::SetRotation(Quat rotation) {
    if (!m_parent) {
        SetLocalRotation(rotation);
        return;
    }
    // World rotation is parent times local, so the parent's inverse has to stand on the left.
    SetLocalRotation(m_parent->Rotation().Inverse() * rotation);
}

void SceneObject::SetPose(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == m_parent || parent == this) return;
    for (SceneObject* p = parent; p; p = p->m_parent)
        if (p == this) return;  // would make a loop
    bool was = ActiveInHierarchy();
    // The world pose must be read while the old parent is still linked; SetPose later turns it
    // into local values under the new one.
    Vec3 position = Position();
    Quat rotation = Rotation();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (keepWorldPose) {
        SetPose(position, rotation);
    } else {
        PoseChanged();
    }
    UpdateChainActive();
    if (m_scene && was != ActiveInHierarchy()) m_scene->ActivationChanged(*this, was);
}

SceneObject* SceneObject::Child(std::size_t index) const {
    return index < m_children.size() ? m_children[index] : nullptr;
}

void Show(const Ref<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}

void ShowChild(SceneObject& object, std::size_t index, bool shown) {
    if (SceneObject* child = object.Child(index)) child->SetActive(shown);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto* child : m_children)
        if (child->Name == name) return child;
    return nullptr;
}

std::string SceneObject::Path() const {
    std::string path;
    for (const SceneObject* o = this; o; o = o->m_parent) path = "/" + o->Name + path;
    return path;
}

// Compares the exact type name, so unlike Get<T>() it does not find a component by its base class.
Component* SceneObject::GetByTypeName(std::string_view typeName) const {
    for (auto& c : m_components)
        if (Present(*c) && c->Type().name == typeName) return c.get();
    return nullptr;
}

// The mark goes on the topmost ancestor, not on this object unless it is the root itself.
void SceneObject::SurviveLoads() {
    SceneObject* root = this;
    while (root->m_parent) root = root->m_parent;
    root->m_survivesLoads = true;
}

void SceneObject::Attach(std::shared_ptr<Component> component) {
    // Owner and index are set first so that the scene is told of a component that already knows
    // its place.
    component->m_owner = this;
    component->m_index = static_cast<std::uint32_t>(m_components.size());
    m_components.push_back(component);
    if (m_scene) m_scene->ComponentAttached(*this, *component);
}

}  // namespace carlot
