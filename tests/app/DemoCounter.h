#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/ui/UiText.h"

namespace carlot {

// The demo scene's one behaviour, a field and an operation of every kind the console handles: it counts button
// presses, ticks on a repeating timer, takes an amount typed into a field and notes what touches it.
class DemoCounter : public Component {
    CARLOT_COMPONENT(DemoCounter)
public:
    // What one run of counting came to, kept when the counter is reset.
    struct Run {
        std::string Entry;
        int Clicks = 0;
    };

    static int TotalClicks;  ///< every press in this process, across scene loads
    int Clicks = 0;
    int Ticks = 0;
    float TickInterval = 0.5f;  ///< seconds of game time between ticks
    bool Counting = true;       ///< ticks are counted only while set
    std::string Entry;          ///< the last amount handed over by the field; an empty one is refused
    Run LastRun;
    int Contacts = 0;  ///< objects touching it now
    Ref<SceneObject> LastContact;
    Ref<UiText> Display;
    Ref<SceneObject> Button;
    Ref<SceneObject> Panel;
    std::vector<Ref<SceneObject>> Spots;

    void OnCreated() override;
    void OnContactBegin(SceneObject& other) override;
    void OnContactEnd(SceneObject& other) override;

    // Button and field actions.
    void CountClick();
    void Add(int clicks);
    void SetEntry(std::string text);
    void TogglePanel();
    void Reset();
    static void ResetTotal();

    void Tick();
    // Throws, so the console's report of a faulting operation can be seen and tested.
    void Fail();

private:
    void Refresh();
};

// A run on the console: {"Clicks":4,"Entry":"x y"}, in the member order it has always been shown in. Setting one
// needs both members.
void WriteJson(JsonWriter& out, const DemoCounter::Run& run);
void ReadJson(const JsonValue& in, DemoCounter::Run& run);

}  // namespace carlot
