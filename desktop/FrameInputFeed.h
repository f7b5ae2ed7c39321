#pragma once

union SDL_Event;

namespace carlot {

class FrameInput;

// Writes the window's keyboard, mouse and wheel into the runtime's FrameInput, for the game code that reads them
// itself (the showroom's viewers). What the HUD takes stays the HUD's: a press of a mouse button over the HUD, the
// wheel over it, keys while a text field or ImGui has the keyboard, Left and Right while a slider is selected.
// Letting go always counts, so nothing stays held.
class FrameInputFeed {
public:
    struct HudTakes {
        bool pointer = false;     ///< the pointer is over the HUD, or ImGui wants the mouse
        bool keyboard = false;    ///< a text field or ImGui has the keyboard
        bool sideArrows = false;  ///< a slider is selected
    };

    static void HandleEvent(const SDL_Event& event, FrameInput& input, const HudTakes& hud);
};

}  // namespace carlot
