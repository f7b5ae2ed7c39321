#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace carlot {

class Engine;

// The player's keys, mouse and touches as they stand for the frame about to run, for game code that reads them
// itself (the showroom's viewers) rather than through HUD buttons or the walking and driving controls. The window
// writes it between frames; tests and headless runs set it by hand. What went down or up, how far the pointer
// moved and how far the wheel turned count for one frame: the engine clears them at the end of each frame. A
// service of the engine (engine.Service<FrameInput>()).
class FrameInput {
public:
    explicit FrameInput(Engine&) {}
    FrameInput() = default;

    enum class Key { LeftArrow, RightArrow, UpArrow, DownArrow, LeftShift, R };
    enum class MouseButton { Left, Right };
    struct Touch {
        float X = 0, Y = 0;          ///< window points, from the top-left
        float MoveX = 0, MoveY = 0;  ///< points moved this frame
    };

    // Mouse movement as an axis: one unit for every ten points the mouse travels; Y counts upwards.
    static constexpr float kAxisPerPoint = 0.1f;

    // Reading.
    bool Held(Key key) const { return m_keys[Index(key)].held; }
    bool Pressed(Key key) const { return m_keys[Index(key)].pressed; }    ///< went down this frame
    bool Released(Key key) const { return m_keys[Index(key)].released; }  ///< went up this frame
    bool Held(MouseButton button) const { return m_buttons[Index(button)].held; }
    bool Pressed(MouseButton button) const { return m_buttons[Index(button)].pressed; }
    bool Released(MouseButton button) const { return m_buttons[Index(button)].released; }
    float MouseAxisX() const { return m_moveX * kAxisPerPoint; }
    float MouseAxisY() const { return -m_moveY * kAxisPerPoint; }
    float Scroll() const { return m_scroll; }      ///< wheel notches this frame, positive away from the player
    float PointerX() const { return m_pointerX; }  ///< window points, from the left
    float PointerY() const { return m_pointerY; }  ///< window points, from the top
    float ScreenWidth() const { return m_screenWidth; }
    float ScreenHeight() const { return m_screenHeight; }
    const std::vector<Touch>& Touches() const { return m_touches; }  ///< fingers on the screen now

    // Writing, as the player acts. A key pressed and let go between two frames counts as both, and is not held.
    void SetKey(Key key, bool down) { Set(m_keys[Index(key)], down); }
    void SetButton(MouseButton button, bool down) { Set(m_buttons[Index(button)], down); }
    void MovePointer(float x, float y, float moveX, float moveY);
    void AddScroll(float notches) { m_scroll += notches; }
    void SetScreenSize(float width, float height);
    void SetTouches(std::vector<Touch> touches) { m_touches = std::move(touches); }
    void ReleaseAll();  ///< the window lost focus: nothing stays held

    // The frame is over: what happened in it no longer counts.
    void EndFrame();

private:
    struct State {
        bool held = false, pressed = false, released = false;
    };
    static constexpr std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t Index(MouseButton button) { return static_cast<std::size_t>(button); }
    static void Set(State& state, bool down);

    std::array<State, 6> m_keys{};
    std::array<State, 2> m_buttons{};
    float m_moveX = 0, m_moveY = 0, m_scroll = 0;
    float m_pointerX = 640, m_pointerY = 360;
    float m_screenWidth = 1280, m_screenHeight = 720;
    std::vector<Touch> m_touches;
};

}  // namespace carlot
