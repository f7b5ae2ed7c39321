#pragma once

#include <vector>

namespace carlot {

// What a key does to the HUD, decided from what is on screen: Esc closes what is on top or pauses, a button's or a
// slider's key presses or selects it, Left/Right step the selected slider or move a text field's caret. The HUD's
// drawing tells it what the player can reach and carries out what it decides.
class HudInput {
public:
    // What a button is to the window beyond its own click, as the game tells it (DesktopHooks::ButtonRole).
    enum class Role { Other, Pause, Resume, RecoverCar, OpenSettings };

    // A button or slider the player can reach now (not covered by what is drawn over it).
    struct Control {
        const void* Id = nullptr;  ///< the button or slider
        bool Slider = false;
        bool Interactable = true;
        bool Closes = false;  ///< a button that does nothing but close its panel
        Role ButtonRole = Role::Other;
        char Hotkey = '\0';  ///< the key shown on it; '\0' for none
    };
    // The HUD as the key finds it; Controls in drawing order, the last drawn on top.
    struct State {
        std::vector<Control> Controls;
        bool EditingText = false;     ///< a text field has the keyboard
        bool SliderSelected = false;  ///< Left and Right move a slider
        bool Paused = false;
    };

    enum class Act { Nothing, Press, Select, StepSlider, CancelEdit, SelectAllText, MoveCaret };
    struct Outcome {
        Act What = Act::Nothing;
        const void* Target = nullptr;  ///< the control pressed or selected
        bool ReleaseSlider = false;    ///< the selected slider is let go
        bool Used = false;             ///< the key was the HUD's: it does not also move the player
    };

    // Esc: leaves the text field being typed in (its edit cancelled), else presses the topmost button that closes a
    // panel, else the pause button (or, when paused, the resume button). It also lets go of the selected slider,
    // which alone counts as using the key.
    static Outcome Escape(const State& hud);
    // A letter or digit: in a text field only Ctrl+A does something (selects all; other keys arrive as typed
    // text); otherwise it selects the slider, or presses the button, that shows it.
    static Outcome Hotkey(const State& hud, char key, bool ctrl);
    // Left/Right or - / +: moves the caret of the text field, else steps the selected slider.
    static Outcome Step(const State& hud);
};

}  // namespace carlot
