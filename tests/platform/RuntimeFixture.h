#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "tests/platform/QuietOptions.h"

namespace carlot::testing {

// A component that records its hooks and offers operations for delayed calls and sequences.
class Probe : public Component {
    CARLOT_COMPONENT(Probe)
public:
    int Ticks = 0;
    float Amount = 0;
    std::string Label;
    Ref<SceneObject> Partner;
    std::vector<Ref<SceneObject>> Spots;
    std::vector<std::string>* Journal = nullptr;  ///< where the hooks are written, when set

    void Tick() { ++Ticks; }
    void Add(int n) { Ticks += n; }
    void SetLabel(std::string text) { Label = std::move(text); }

    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnFirstFrame() override { Note("first"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }

    void Note(const std::string& what) {
        if (Journal) Journal->push_back(Owner().Name + ":" + what);
    }
};

// Frames of 1/60 s, as a headless run plays them.
inline void Frames(Engine& engine, int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1 / 60.0f);
}

// A second type, to order first frames by type.
class Loader : public Probe {
    CARLOT_COMPONENT(Loader)
};

}  // namespace carlot::testing
