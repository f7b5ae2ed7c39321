/*
 * Collects input between frames: held states last, while presses, releases and movement add up
 * until EndFrame clears them.
 */
#include "platform/core/FrameInput.h"

#include <algorithm>

namespace carlot {

void FrameInput::Set(State& state, bool down) {
    // Repeated reports of the same state are ignored, so a held key counts as pressed only once.
    if (down == state.held) return;
    state.held = down;
    (down ? state.pressed : state.released) = true;
}

void FrameInput::MovePointer(float x, float y, float moveX, float moveY) {
    m_pointerX = x;
    m_pointerY = y;
    m_moveX += moveX;
    m_moveY += moveY;
}

void FrameInput::SetScreenSize(float width, float height) {
    m_screenWidth = std::max(width, 1.0f);
    m_screenHeight = std::max(height, 1.0f);
}

void FrameInput::ReleaseAll() {
    // Goes through Set, so keys that were down also report a release.
    for (auto& key : m_keys) Set(key, false);
    for (auto& button : m_buttons) Set(button, false);
    m_touches.clear();
}

void FrameInput::EndFrame() {
    for (auto& key : m_keys) key.pressed = key.released = false;
    for (auto& button : m_buttons) button.pressed = button.released = false;
    m_moveX = m_moveY = m_scroll = 0;
    for (auto& touch : m_touches) touch.MoveX = touch.MoveY = 0;
}

}  // namespace carlot
