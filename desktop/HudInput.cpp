#include "desktop/HudInput.h"

namespace carlot {

namespace {

const HudInput::Control* FirstWithRole(const HudInput::State& hud, HudInput::Role role) {
    for (const auto& control : hud.Controls)
        if (!control.Slider && control.Interactable && control.ButtonRole == role) return &control;
    return nullptr;
}

HudInput::Outcome Press(const HudInput::Control& control) {
    return {HudInput::Act::Press, control.Id, false, true};
}

}  // namespace

HudInput::Outcome HudInput::Escape(const State& hud) {
    if (hud.EditingText) return {Act::CancelEdit, nullptr, false, true};
    Outcome outcome{Act::Nothing, nullptr, true, hud.SliderSelected};
    for (auto it = hud.Controls.rbegin(); it != hud.Controls.rend(); ++it)
        if (!it->Slider && it->Interactable && it->Closes) {
            outcome = Press(*it);
            outcome.ReleaseSlider = true;
            return outcome;
        }
    // Paused, Esc resumes first; a HUD that offers only the other one still gets it pressed.
    const Role first = hud.Paused ? Role::Resume : Role::Pause;
    const Role second = hud.Paused ? Role::Pause : Role::Resume;
    const Control* pause = FirstWithRole(hud, first);
    if (!pause) pause = FirstWithRole(hud, second);
    if (pause) {
        outcome = Press(*pause);
        outcome.ReleaseSlider = true;
    }
    return outcome;
}

HudInput::Outcome HudInput::Hotkey(const State& hud, char key, bool ctrl) {
    if (hud.EditingText) return {key == 'A' && ctrl ? Act::SelectAllText : Act::Nothing, nullptr, false, true};
    if (key == '\0') return {};
    // Of controls sharing a key (they do the same thing), the one drawn on top takes the press.
    for (auto it = hud.Controls.rbegin(); it != hud.Controls.rend(); ++it)
        if (const auto& control = *it; control.Hotkey == key) {
            if (!control.Interactable) return {};
            if (control.Slider) return {Act::Select, control.Id, false, true};
            return Press(control);
        }
    return {};
}

HudInput::Outcome HudInput::Step(const State& hud) {
    if (hud.EditingText) return {Act::MoveCaret, nullptr, false, true};
    if (hud.SliderSelected) return {Act::StepSlider, nullptr, false, true};
    return {};
}

}  // namespace carlot
