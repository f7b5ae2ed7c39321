#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Singleton.h"

namespace carlot {

// Base of a component wanted once for the whole run of the game, across every scene load, and made on demand when
// no scene holds one (the analytics facade). Derive as `class AnalyticsManager : public
// GenericSingletonClass<AnalyticsManager>`; a derived OnCreated() must call this one first and stop when it
// returns false.
template <class T>
class GenericSingletonClass : public Component {
public:
    static inline Ref<T> instance;

    // The one live T: the registered one, else any in the loaded scene, else a new object named after T.
    static T& Instance() {
        Scene& scene = Engine::Current().ActiveScene();
        return singleton::FindOrCreate(instance, scene, T::StaticType().name);
    }

    void OnCreated() override { RegisterSingleton(); }

protected:
    // Survives scene loads; a later copy destroys its own object. Returns false for such a copy.
    bool RegisterSingleton() {
        Owner().SurviveLoads();
        return singleton::KeepFirstDestroyLater(instance, static_cast<T&>(*this));
    }
};

}  // namespace carlot
