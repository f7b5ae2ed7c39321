#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "desktop/HudInput.h"

namespace carlot {
namespace {

using Role = HudInput::Role;
using Act = HudInput::Act;

// Stand-ins for the HUD's buttons and sliders: only their addresses matter.
int kPauseBtn, kBuyBtn, kVolume, kShopBack, kConfirmBack, kResumeBtn, kHomeBtn, kRecoverBtn;

HudInput::Control Button(const int& id, char hotkey, Role role = Role::Other) {
    return {&id, false, true, false, role, hotkey};
}
HudInput::Control Closer(const int& id, char hotkey) {
    return {&id, false, true, true, Role::Other, hotkey};
}
HudInput::Control Slider(const int& id, char hotkey) {
    return {&id, true, true, false, Role::Other, hotkey};
}
HudInput::Control Dead(HudInput::Control control) {
    control.Interactable = false;
    return control;
}

// What the player can reach, in drawing order: the play HUD's top bar, then whatever panels are open over it.
HudInput::State Playing(std::initializer_list<HudInput::Control> panels = {}) {
    HudInput::State hud;
    hud.Controls = {Button(kPauseBtn, 'P', Role::Pause), Button(kRecoverBtn, 'R', Role::RecoverCar)};
    hud.Controls.insert(hud.Controls.end(), panels);
    return hud;
}
// The pause panel covers the top bar: only its own controls are reachable.
HudInput::State Paused() {
    HudInput::State hud;
    hud.Paused = true;
    hud.Controls = {Button(kResumeBtn, 'P', Role::Resume), Button(kHomeBtn, 'M'), Slider(kVolume, 'V')};
    return hud;
}
HudInput::State TimeStopped(HudInput::State hud) {
    hud.Paused = true;
    return hud;
}
HudInput::State With(HudInput::State hud, bool editing, bool sliderSelected) {
    hud.EditingText = editing;
    hud.SliderSelected = sliderSelected;
    return hud;
}

HudInput::Outcome Press(const HudInput::State& hud, std::string_view key) {
    if (key == "Esc") return HudInput::Escape(hud);
    if (key == "Right") return HudInput::Step(hud);
    if (key == "Ctrl+A") return HudInput::Hotkey(hud, 'A', true);
    return HudInput::Hotkey(hud, key[0], false);
}

TEST(HudInput, WhatAKeyDoesWithWhichPanelsOpen) {
    const struct {
        const char* name;
        HudInput::State hud;
        const char* key;
        Act does;
        const void* target;
        bool used;
    } cases[] = {
        // Esc closes the topmost panel with a close button, else pauses, else resumes.
        {"nothing open: Esc pauses", Playing(), "Esc", Act::Press, &kPauseBtn, true},
        {"a panel open: Esc closes it", Playing({Button(kBuyBtn, 'B'), Closer(kShopBack, 'K')}), "Esc", Act::Press,
         &kShopBack, true},
        {"two panels: Esc closes the top one", Playing({Closer(kShopBack, 'K'), Closer(kConfirmBack, 'N')}), "Esc",
         Act::Press, &kConfirmBack, true},
        {"a close button that cannot be pressed is passed over",
         Playing({Closer(kShopBack, 'K'), Dead(Closer(kConfirmBack, 'N'))}), "Esc", Act::Press, &kShopBack, true},
        {"a panel without a close button: Esc pauses", Playing({Button(kBuyBtn, 'B')}), "Esc", Act::Press, &kPauseBtn,
         true},
        {"paused: Esc resumes", Paused(), "Esc", Act::Press, &kResumeBtn, true},
        {"paused with only a pause button in reach: Esc presses it", TimeStopped(Playing()), "Esc", Act::Press,
         &kPauseBtn, true},
        {"a pause button that cannot be pressed: nothing",
         {{Dead(Button(kPauseBtn, 'P', Role::Pause))}},
         "Esc",
         Act::Nothing,
         nullptr,
         false},
        {"nothing to close or pause, a slider selected: Esc lets go of it", With({{Slider(kVolume, 'V')}}, false, true),
         "Esc", Act::Nothing, nullptr, true},
        {"typing: Esc leaves the field, nothing is closed", With(Playing({Closer(kShopBack, 'K')}), true, false), "Esc",
         Act::CancelEdit, nullptr, true},
        // A button's or a slider's key.
        {"a button's key presses it", Playing({Button(kBuyBtn, 'B')}), "B", Act::Press, &kBuyBtn, true},
        {"a slider's key selects it", Paused(), "V", Act::Select, &kVolume, true},
        {"two buttons sharing a key: the top one is pressed",
         Playing({Button(kBuyBtn, 'M'), Button(kConfirmBack, 'M')}), "M", Act::Press, &kConfirmBack, true},
        {"a key no control shows is the player's", Playing(), "B", Act::Nothing, nullptr, false},
        {"the key of a button that cannot be pressed is the player's", Playing({Dead(Button(kBuyBtn, 'B'))}), "B",
         Act::Nothing, nullptr, false},
        {"under the pause panel, the top bar's keys press nothing", Paused(), "R", Act::Nothing, nullptr, false},
        {"typing: a letter is typed, not pressed", With(Playing({Button(kBuyBtn, 'B')}), true, false), "B",
         Act::Nothing, nullptr, true},
        {"typing: Ctrl+A selects the text", With(Playing(), true, false), "Ctrl+A", Act::SelectAllText, nullptr, true},
        // Left and Right.
        {"a slider selected: Right steps it", With(Paused(), false, true), "Right", Act::StepSlider, nullptr, true},
        {"typing: Right moves the caret", With(Paused(), true, true), "Right", Act::MoveCaret, nullptr, true},
        {"nothing selected: Right is the player's", Paused(), "Right", Act::Nothing, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HudInput::Outcome got = Press(c.hud, c.key);
        EXPECT_EQ(got.What, c.does);
        EXPECT_EQ(got.Target, c.target);
        EXPECT_EQ(got.Used, c.used);
    }
}

// Esc lets go of the selected slider whatever else it does, except leave a text field; no other key does.
TEST(HudInput, OnlyEscLetsGoOfTheSelectedSlider) {
    const HudInput::State selected = With(Paused(), false, true);
    EXPECT_TRUE(HudInput::Escape(selected).ReleaseSlider);
    EXPECT_TRUE(HudInput::Escape(With(Playing({Closer(kShopBack, 'K')}), false, true)).ReleaseSlider);
    EXPECT_FALSE(HudInput::Escape(With(Paused(), true, true)).ReleaseSlider);
    EXPECT_FALSE(HudInput::Hotkey(selected, 'M', false).ReleaseSlider);
    EXPECT_FALSE(HudInput::Step(selected).ReleaseSlider);
}

}  // namespace
}  // namespace carlot
