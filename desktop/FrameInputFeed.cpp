/*
 * Turns SDL's key and mouse events into the engine's input, leaving out what the HUD has claimed.
 * The claims hold back presses and scrolling but not releases or pointer movement: a key or button
 * pressed before the HUD took over must still come up, or the game would go on seeing it held.
 */
#include "desktop/FrameInputFeed.h"

#include <SDL.h>

#include <optional>

#include "platform/core/FrameInput.h"

namespace carlot {

namespace {

// Goes by the key's meaning in the player's layout, not its place on the keyboard. Keys not
// listed, the right shift among them, are ignored.
std::optional<FrameInput::Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT:
            return FrameInput::Key::LeftArrow;
        case SDLK_RIGHT:
            return FrameInput::Key::RightArrow;
        case SDLK_UP:
            return FrameInput::Key::UpArrow;
        case SDLK_DOWN:
            return FrameInput::Key::DownArrow;
        case SDLK_LSHIFT:
            return FrameInput::Key::LeftShift;
        case SDLK_r:
            return FrameInput::Key::R;
        default:
            return std::nullopt;
    }
}

std::optional<FrameInput::MouseButton> ButtonOf(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return FrameInput::MouseButton::Left;
    if (button == SDL_BUTTON_RIGHT) return FrameInput::MouseButton::Right;
    return std::nullopt;
}

}  // namespace

void FrameInputFeed::HandleEvent(const SDL_Event& event, FrameInput& input, const HudTakes& hud) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto key = KeyOf(event.key.keysym.sym);
            if (!key) break;
            bool down = event.type == SDL_KEYDOWN;
            bool side = *key == FrameInput::Key::LeftArrow || *key == FrameInput::Key::RightArrow;
            // `sideArrows` claims just left and right, so up and down still pass, while `keyboard`
            // claims every press. Repeats are dropped because the key is already down.
            if (down && (event.key.repeat || hud.keyboard || (side && hud.sideArrows))) break;
            input.SetKey(*key, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            auto button = ButtonOf(event.button.button);
            if (!button) break;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down && hud.pointer) break;
            input.SetButton(*button, down);
            break;
        }
        case SDL_MOUSEMOTION:
            input.MovePointer(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                              static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its sign reversed, so -1 is passed on as 1. preciseY keeps
            // fractions of a step.
            if (!hud.pointer)
                input.AddScroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                : event.wheel.preciseY);
            break;
        default:
            break;
    }
}

}  // namespace carlot
