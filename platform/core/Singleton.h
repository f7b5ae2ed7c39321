#pragma once

#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace carlot {

// The registration rules of components that keep one live instance in a static `Instance` handle. A handle to a
// destroyed object reads as empty, so "no live instance" needs no bookkeeping. Call one of these from the
// component's OnCreated(), which the runtime runs before any object's first frame.
//
//     void AudioManager::OnCreated() {
//         if (!singleton::KeepFirstDestroyLater(Instance, *this)) return;
//         ...
//     }
namespace singleton {

// Registers `self` when no live instance is registered; a later one leaves the first in place and goes on living.
// Returns whether `self` is the registered instance.
template <class T>
bool RegisterIfNone(Ref<T>& instance, T& self) {
    if (!instance) instance = self.template SelfAs<T>();
    return instance.Get() == &self;
}

// Keeps the first live instance for the whole run: it is marked to survive scene loads, and any later one destroys
// its own object (at the end of the frame) and must do nothing else. Returns false for such a later one.
template <class T>
bool KeepFirstDestroyLater(Ref<T>& instance, T& self) {
    if (instance && instance.Get() != &self) {
        self.GetScene().Destroy(self.Owner());
        return false;
    }
    instance = self.template SelfAs<T>();
    self.Owner().SurviveLoads();
    return true;
}

// The newest instance always takes over the handle.
template <class T>
void NewestReplaces(Ref<T>& instance, T& self) {
    instance = self.template SelfAs<T>();
}

// The live instance, or one found in `scene` (active objects only), or a new object named `objectName` made to
// carry one. On return the handle points at it, whether or not its created hook has run yet (hooks wait while a
// scene is being built).
template <class T>
T& FindOrCreate(Ref<T>& instance, Scene& scene, std::string_view objectName) {
    if (T* live = instance.Get()) return *live;
    if (T* found = scene.template FindComponent<T>()) {
        instance = found->template SelfAs<T>();
        return *found;
    }
    SceneObject& object = scene.Create(std::string(objectName));
    T& made = object.template Add<T>();
    if (!instance) instance = made.template SelfAs<T>();
    return *instance.Get();
}

}  // namespace singleton
}  // namespace carlot
