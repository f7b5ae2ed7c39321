/*
 * Keeps the scene's objects and takes their components through their hooks: created, enabled,
 * first frame, disabled, destroyed. Flags on each component record which hooks have run, so the
 * routes that can trigger one, such as copying, activation, attaching or the end of a build, do
 * not repeat it. Destroy() only marks and queues; DestroyPending() later runs the closing hooks
 * and drops the objects. Alongside this, two sorted lists of components with frame and physics
 * hooks are updated as their state changes. Scene order, a rising number given at creation or
 * adoption, ties these lists to the order of m_objects.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace carlot {

namespace {
// Lists a parent before its children, depth first. The pointers do not own anything, so a caller
// that destroys objects must hold them by other means.
void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (auto* child : object.Children()) CollectSubtree(*child, out);
}
}  // namespace

Scene::Scene(Engine& engine, std::string name) : m_engine(engine), m_name(std::move(name)) {}

// Runs no component hooks itself; the objects are only marked, since a shared pointer held
// elsewhere can outlive the scene.
Scene::~Scene() {
    for (auto& o : m_objects) o->MarkDestroyed();
    for (auto& o : m_templates) o->MarkDestroyed();
}

SceneObject& Scene::NewObject(std::string name, SceneObject* parent, bool isTemplate) {
    auto object = std::make_shared<SceneObject>();
    object->Name = std::move(name);
    object->m_scene = this;
    // A child of a template is a template too, whatever the caller asked for, so a template's
    // whole hierarchy stays out of m_objects.
    object->m_isTemplate = isTemplate || (parent && parent->m_isTemplate);
    object->m_sceneOrder = m_nextOrder++;
    if (parent) {
        object->m_parent = parent;
        // Under an inactive parent the new object starts out inactive in the hierarchy as well.
        object->m_chainActive = parent->m_chainActive;
        parent->m_children.push_back(object.get());
    }
    (object->m_isTemplate ? m_templates : m_objects).push_back(object);
    // The reference stays valid when the vectors grow, because they hold shared pointers and the
    // object itself does not move.
    return *object;
}

SceneObject& Scene::Create(std::string name, SceneObject* parent) {
    return NewObject(std::move(name), parent, false);
}

SceneObject& Scene::CreateTemplate(std::string name) {
    return NewObject(std::move(name), nullptr, true);
}

// Keeps the original's pose but not its parent: the copy becomes a root.
SceneObject& Scene::Instantiate(const SceneObject& original) {
    return Instantiate(original, original.Position(), original.Rotation());
}

// Works in stages: copy the tree, redirect references, attach to the parent, set the pose, then
// run hooks. Hooks come last so that OnCreated sees a complete hierarchy whose references already
// point at the copies.
SceneObject& Scene::Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    std::unordered_map<const SceneObject*, SceneObject*> copies;
    std::vector<std::shared_ptr<Component>> copiedComponents;
    // A std::function rather than a plain lambda, because the body calls itself for the children.
    std::function<SceneObject&(const SceneObject&, SceneObject*)> copy = [&](const SceneObject& from,
                                                                             SceneObject* into) -> SceneObject& {
        SceneObject& to = NewObject(from.Name, into, false);
        to.Tag = from.Tag;
        to.m_activeSelf = from.m_activeSelf;
        // The root is copied without a parent, so here its own flag alone decides; deeper copies
        // also need an active parent copy.
        to.m_chainActive = to.m_activeSelf && (!into || into->m_chainActive);
        to.m_localPosition = from.m_localPosition;
        to.m_localRotation = from.m_localRotation;
        to.m_localScale = from.m_localScale;
        copies[&from] = &to;
        for (auto& c : from.m_components) {
            if (!c->Alive()) continue;
            const TypeInfo& type = c->Type();
            if (!type.clone) {
                m_engine.Logger().Error("cannot copy component " + type.name + " of " + from.Path() +
                                        ": it has no copy constructor; the copy goes without it");
                continue;
            }
            auto clone = type.clone(*c);
            clone->m_owner = &to;
            // The index is the place in the copy's own list, not in the original's. If the second
            // of three components is skipped, the copies get 0 and 1 where the originals had 0 and
            // 2.
            clone->m_index = static_cast<std::uint32_t>(to.m_components.size());
            to.m_components.push_back(clone);
            copiedComponents.push_back(clone);
        }
        for (auto* child : from.m_children) copy(*child, &to);
        return to;
    };
    SceneObject& root = copy(original, nullptr);
    // A target inside the copied tree becomes its copy; anything else, null included, comes back
    // unchanged. A door's reference to its own handle moves to the new handle, while one to an
    // object outside the door stays.
    RemapObject remap = [&](SceneObject* target) -> SceneObject* {
        auto it = copies.find(target);
        return it == copies.end() ? target : it->second;
    };
    // Has to wait for the whole tree, since a field may point to an object that is copied later
    // than its own component.
    for (auto& c : copiedComponents)
        for (auto& field : c->Type().fields)
            if (field.remap) field.remap(c.get(), remap);
    if (parent) root.SetParent(parent, false);
    root.SetPose(position, rotation);
    // During a build the hooks are left to EndBuild(), which starts from the roots.
    if (!m_building && root.ActiveInHierarchy()) ActivateHooks(root);
    return root;
}

void Scene::Destroy(SceneObject& object, float delay) {
    if (object.m_isTemplate || !object.Alive()) return;
    if (delay > 0) {
        Ref<SceneObject> target = object.SelfRef();
        // The call is tied to no component, so destroying the component that asked for it does not
        // cancel it.
        m_engine.CallLater(
            Ref<Component>(), "destroy " + object.Path(),
            [target] {
                // Asks the object for its scene when the delay is over, because Adopt() may have
                // moved it to another one by then.
                if (auto* o = target.Get()) o->GetScene().Destroy(*o);
            },
            delay);
        return;
    }
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    // The whole subtree is marked at once, so searches skip the children too and their frame hooks
    // stop now, though the objects stay in m_objects until DestroyPending().
    for (auto* o : subtree) {
        o->m_pendingDestroy = true;
        RefreshWalks(*o);
    }
    m_hasPendingDestroy = true;
}

void Scene::Destroy(Component& component) {
    // The request flag keeps a second call from queueing the same component twice.
    if (!component.Alive() || component.m_destroyRequested || component.m_owner->m_isTemplate) return;
    component.m_destroyRequested = true;
    LeaveWalks(component);
    m_doomedComponents.push_back(component.SelfRef());
    m_hasPendingDestroy = true;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (auto& o : m_objects)
        if (o->Name == name && !o->m_pendingDestroy) return o.get();
    return nullptr;
}

// Matches only top-level templates; their children are stored in m_templates as well and have to
// be passed over.
SceneObject* Scene::FindTemplate(std::string_view name) const {
    for (auto& o : m_templates)
        if (o->Name == name && !o->m_parent) return o.get();
    return nullptr;
}

// Empty segments are dropped, so "/City//Office/" is read as City, Office. A path with no segments
// gives null.
SceneObject* Scene::FindByPath(std::string_view path) const {
    std::vector<std::string_view> parts;
    std::size_t start = path.starts_with('/') ? 1 : 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty()) return nullptr;
    // Backtracks among siblings of the same name: if the first Office has no Computer, the next
    // Office is tried before giving up.
    std::function<SceneObject*(SceneObject*, std::size_t)> descend = [&](SceneObject* at,
                                                                         std::size_t i) -> SceneObject* {
        if (i == parts.size()) return at;
        for (auto* child : at->Children())
            if (child->Name == parts[i] && !child->m_pendingDestroy)
                if (auto* found = descend(child, i + 1)) return found;
        return nullptr;
    };
    for (auto& o : m_objects)
        if (!o->m_parent && o->Name == parts[0] && !o->m_pendingDestroy)
            if (auto* found = descend(o.get(), 1)) return found;
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllByTag(std::string_view tag, bool includeInactive) const {
    std::vector<SceneObject*> found;
    for (auto& o : m_objects)
        if (o->Tag == tag && !o->m_pendingDestroy && (includeInactive || o->ActiveInHierarchy()))
            found.push_back(o.get());
    return found;
}

SceneObject* Scene::FindByTag(std::string_view tag) const {
    auto all = FindAllByTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Unlike the searches, this also returns roots already marked for destruction.
std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> roots;
    for (auto& o : m_objects)
        if (!o->m_parent) roots.push_back(o.get());
    return roots;
}

Component* Scene::FindComponentByTypeName(std::string_view typeName) const {
    for (auto& o : m_objects)
        if (!o->m_pendingDestroy)
            if (auto* c = o->GetByTypeName(typeName)) return c;
    return nullptr;
}

void Scene::SetFirstFrameOrder(std::string_view typeName, int order) {
    m_firstFrameOrder[std::string(typeName)] = order;
}

// Types without an entry count as 0, so a negative order runs before them and a positive one
// after.
int Scene::FirstFrameOrder(const Component& component) const {
    auto it = m_firstFrameOrder.find(component.Type().name);
    return it == m_firstFrameOrder.end() ? 0 : it->second;
}

void Scene::EndBuild() {
    // Cleared before any hook runs, because ActivationChanged() and ComponentAttached() do nothing
    // while it is set and hooks may add or switch on things.
    m_building = false;
    // Goes by index because hooks can create objects and make m_objects reallocate. Only roots are
    // started here; ActivateHooks() descends to the children itself.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        SceneObject* o = m_objects[i].get();
        if (!o->m_parent && o->ActiveInHierarchy()) ActivateHooks(*o);
    }
}

void Scene::RunHook(Component& component, const char* hook, const std::function<void()>& call) {
    m_engine.GuardHook(component, hook, call);
}

// Runs an object's own components before its children. The state is checked again after each hook,
// since a hook may switch the object or the component off.
void Scene::ActivateHooks(SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.m_pendingDestroy) return;
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        // Holds a shared pointer of its own, so the component outlives its hook even if the hook
        // changes the list.
        auto component = object.m_components[i];
        if (!component->Alive() || !object.ActiveInHierarchy()) continue;
        // OnCreated runs once and does not depend on m_enabled; a switched-off component gets it
        // here, and OnEnabled waits until it is switched on.
        if (!component->m_created) {
            component->m_created = true;
            RunHook(*component, "OnCreated", [&] { component->OnCreated(); });
        }
        if (component->m_enabled && object.ActiveInHierarchy()) EnableComponent(*component);
    }
    for (std::size_t i = 0; i < object.m_children.size(); ++i) {
        SceneObject* child = object.m_children[i];
        if (child->m_activeSelf) ActivateHooks(*child);
    }
}

// The reverse of activation: children are disabled before the object's own components. Inactive
// children are skipped, as their hooks have no activation to undo.
void Scene::DeactivateHooks(SceneObject& object) {
    for (std::size_t i = 0; i < object.m_children.size(); ++i) {
        SceneObject* child = object.m_children[i];
        if (child->m_activeSelf) DeactivateHooks(*child);
    }
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        auto component = object.m_components[i];
        if (component->Alive()) DisableComponent(*component);
    }
}

void Scene::EnableComponent(Component& component) {
    if (component.m_enabledHookRan) return;
    // Set before the hook, so a nested call from inside OnEnabled returns at once. The flag also
    // pairs the hooks: OnDisabled runs only after an OnEnabled.
    component.m_enabledHookRan = true;
    RunHook(component, "OnEnabled", [&] { component.OnEnabled(); });
    QueueFirstFrame(component);
}

void Scene::DisableComponent(Component& component) {
    if (!component.m_enabledHookRan) return;
    component.m_enabledHookRan = false;
    RunHook(component, "OnDisabled", [&] { component.OnDisabled(); });
}

// A component waits in the queue at most once, and not again after its first frame has run.
void Scene::QueueFirstFrame(Component& component) {
    if (component.m_started || component.m_startQueued) return;
    component.m_startQueued = true;
    m_firstFrameQueue.push_back(component.SelfRef());
}

void Scene::RunFirstFrames() {
    // First-frame hooks can enable further components, which get their turn in the next round of
    // the same call. After 16 rounds the rest stays queued for the next call, so a chain that
    // keeps spawning cannot hang the frame.
    for (int round = 0; round < 16 && !m_firstFrameQueue.empty(); ++round) {
        std::vector<Ref<Component>> queue;
        // Swapped out so that hooks add to the empty member and not to the list being walked.
        queue.swap(m_firstFrameQueue);
        // The stable sort keeps queueing order among equals: orders 5, 0, -10, 0 run as -10, the
        // first 0, the second 0, 5.
        std::stable_sort(queue.begin(), queue.end(), [this](const Ref<Component>& a, const Ref<Component>& b) {
            int oa = a ? FirstFrameOrder(*a) : 0;
            int ob = b ? FirstFrameOrder(*b) : 0;
            return oa < ob;
        });
        for (auto& ref : queue) {
            Component* component = ref.Get();
            if (!component) continue;
            // Cleared even if the component turns out to be switched off, so that
            // EnableComponent() can queue it again later.
            component->m_startQueued = false;
            if (component->m_started || !component->ActiveAndEnabled()) continue;
            // Must precede RefreshWalks(), which admits only started components.
            component->m_started = true;
            RefreshWalks(*component);
            RunHook(*component, "OnFirstFrame", [&] { component->OnFirstFrame(); });
        }
    }
}

// wasActive is the state in the hierarchy before the change. Toggling an object under an inactive
// parent leaves that state alone and so runs no hooks.
void Scene::ActivationChanged(SceneObject& object, bool wasActive) {
    if (object.m_isTemplate || m_building) return;
    bool now = object.ActiveInHierarchy();
    if (now == wasActive) return;
    if (now)
        ActivateHooks(object);
    else
        DeactivateHooks(object);
}

void Scene::ComponentAttached(SceneObject& object, Component& component) {
    // In these cases nothing is lost: EndBuild() or a later activation reaches the component
    // through ActivateHooks().
    if (object.m_isTemplate || m_building || !object.ActiveInHierarchy()) return;
    if (!component.m_created) {
        component.m_created = true;
        RunHook(component, "OnCreated", [&] { component.OnCreated(); });
    }
    if (component.m_enabled && object.ActiveInHierarchy() && component.Alive()) EnableComponent(component);
}

void Scene::ComponentEnabledChanged(Component& component, bool wasActiveAndEnabled) {
    // Comes first so that a component switched off has left the walks before its OnDisabled runs.
    RefreshWalks(component);
    if (component.m_owner->m_isTemplate || m_building) return;
    bool now = component.ActiveAndEnabled();
    if (now && !wasActiveAndEnabled) {
        if (!component.m_created) {
            component.m_created = true;
            RunHook(component, "OnCreated", [&] { component.OnCreated(); });
        }
        EnableComponent(component);
    } else if (!now && wasActiveAndEnabled) {
        DisableComponent(component);
    }
}

// OnDisabled runs through the whole subtree first, then OnDestroyed from the parent downwards, so
// during the first pass none of the subtree has been torn down by this call.
void Scene::DestroySubtree(SceneObject& object) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    // Erasing from m_objects may drop the last other owner, while the references and pointers used
    // here must last to the end.
    std::vector<std::shared_ptr<SceneObject>> keepAlive;
    for (auto* o : subtree) keepAlive.push_back(o->shared_from_this());
    if (object.ActiveInHierarchy()) DeactivateHooks(object);
    for (auto* o : subtree) {
        for (auto& component : o->m_components) {
            if (!component->Alive()) continue;
            // A component that never had OnCreated, for instance on an object that was never
            // active, gets no OnDestroyed either.
            if (component->m_created) RunHook(*component, "OnDestroyed", [&] { component->OnDestroyed(); });
            // Follows the hook, so that calls OnDestroyed itself schedules for the component are
            // cancelled too.
            m_engine.CancelCalls(*component);
            m_engine.StopAllSequences(*component);
            component->MarkDestroyed();
            LeaveWalks(*component);
        }
        o->MarkDestroyed();
        o->m_pendingDestroy = true;
    }
    // The parent's list holds plain pointers, so the entry must go before the object is freed.
    if (object.m_parent) std::erase(object.m_parent->m_children, &object);
    object.m_parent = nullptr;
    std::erase_if(m_objects, [](const std::shared_ptr<SceneObject>& o) { return !o->Alive(); });
}

void Scene::DestroyComponentNow(Component& component) {
    DisableComponent(component);
    if (component.m_created) RunHook(component, "OnDestroyed", [&] { component.OnDestroyed(); });
    m_engine.CancelCalls(component);
    m_engine.StopAllSequences(component);
    component.MarkDestroyed();
    LeaveWalks(component);
}

void Scene::DestroyNow(SceneObject& object) {
    if (!object.Alive()) return;
    DestroySubtree(object);
}

void Scene::DestroyPending() {
    // Hooks run during destruction may ask for more of it. The flag is cleared before the work so
    // that such a request starts another round, up to 16 in one call; what remains waits for the
    // next.
    for (int round = 0; round < 16 && m_hasPendingDestroy; ++round) {
        m_hasPendingDestroy = false;
        std::vector<Ref<Component>> components;
        components.swap(m_doomedComponents);
        for (auto& doomed : components)
            if (auto* component = doomed.Get()) DestroyComponentNow(*component);
        std::vector<Ref<SceneObject>> roots;
        // Takes only the topmost marked objects. If a car and its wheel are both marked, the car
        // alone is listed and takes the wheel with it. References are gathered first because
        // DestroySubtree() erases from m_objects.
        for (auto& o : m_objects)
            if (o->m_pendingDestroy && o->Alive() && (!o->m_parent || !o->m_parent->m_pendingDestroy))
                roots.push_back(o->SelfRef());
        for (auto& root : roots)
            if (auto* o = root.Get()) DestroySubtree(*o);
    }
}

// Only roots are judged, so m_survivesLoads on a child has no effect by itself. On return,
// survivors holds the full hierarchies as a flat list, parents before children, ready for Adopt().
void Scene::DestroyAllExceptSurvivors(std::vector<std::shared_ptr<SceneObject>>& survivors) {
    std::vector<Ref<SceneObject>> doomed;
    for (auto& o : m_objects) {
        if (o->m_parent) continue;
        if (o->m_survivesLoads && !o->m_pendingDestroy)
            survivors.push_back(o);
        else
            doomed.push_back(o->SelfRef());
    }
    for (auto& d : doomed)
        if (auto* o = d.Get()) DestroySubtree(*o);
    // Take the survivors' whole hierarchies out of this scene.
    std::vector<SceneObject*> moving;
    for (auto& s : survivors) CollectSubtree(*s, moving);
    std::vector<std::shared_ptr<SceneObject>> moved;
    for (auto* o : moving) {
        // Must happen while the objects still have this scene's order number, since the walks find
        // their entries by it.
        for (auto& component : o->m_components) LeaveWalks(*component);
        moved.push_back(o->shared_from_this());
    }
    std::erase_if(m_objects, [&](const std::shared_ptr<SceneObject>& o) {
        return std::find(moving.begin(), moving.end(), o.get()) != moving.end();
    });
    survivors = std::move(moved);
}

// Adopted objects are numbered after those already here: with m_nextOrder at 40, three survivors
// get 40, 41 and 42. Scene and number are set before RefreshWalks(), which checks the one and
// sorts by the other.
void Scene::Adopt(std::vector<std::shared_ptr<SceneObject>> survivors) {
    for (auto& o : survivors) {
        o->m_scene = this;
        o->m_sceneOrder = m_nextOrder++;
        m_objects.push_back(o);
        RefreshWalks(*o);
    }
}

void Scene::RefreshWalks(SceneObject& object) {
    for (auto& component : object.m_components) RefreshWalks(*component);
}

// The walks hold exactly the started, enabled, live components of active objects of this scene that are not about
// to be destroyed, which is what the frame and the physics step used to find by visiting every object.
void Scene::RefreshWalks(Component& component) {
    const SceneObject& owner = *component.m_owner;
    const bool walked = component.m_started && component.m_enabled && component.Alive() &&
                        !component.m_destroyRequested && owner.m_scene == this && !owner.m_pendingDestroy &&
                        owner.ActiveInHierarchy();
    if (!walked) {
        LeaveWalks(component);
        return;
    }
    // Sorts by object first and by place within the object second, the same order ForEachActive()
    // follows.
    const HookList::Key key{owner.m_sceneOrder, component.m_index};
    // The membership flag makes repeated refreshes harmless; without it a component would be
    // inserted, and called, twice.
    if ((component.m_hooks & Component::kFrameHook) && !component.m_inFrameWalk) {
        component.m_inFrameWalk = true;
        m_frameWalk.Insert(component, key);
    }
    if ((component.m_hooks & Component::kPhysicsStepHook) && !component.m_inPhysicsStepWalk) {
        component.m_inPhysicsStepWalk = true;
        m_physicsStepWalk.Insert(component, key);
    }
}

// Rebuilds the key used at insertion, so m_sceneOrder and m_index must not change while a
// component is in a walk. Does nothing for one that is in neither.
void Scene::LeaveWalks(Component& component) {
    const HookList::Key key{component.m_owner->m_sceneOrder, component.m_index};
    if (component.m_inFrameWalk) {
        component.m_inFrameWalk = false;
        m_frameWalk.Remove(component, key);
    }
    if (component.m_inPhysicsStepWalk) {
        component.m_inPhysicsStepWalk = false;
        m_physicsStepWalk.Remove(component, key);
    }
}

}  // namespace carlot
