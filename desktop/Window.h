#pragma once

#include <string>

struct SDL_Window;

namespace carlot {

// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, with a fullscreen toggle. Closing it is
// the game's quit.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns "" or why no window could be had (no display, no OpenGL 3.3). A hidden window is never shown: it only
    // holds the OpenGL context for drawing offscreen.
    std::string Open(const char* title, int width, int height, bool hidden = false);
    // Adaptive vsync where the driver has it, else plain vsync, else none; false when the screen is not synced.
    bool SetVsync(bool on);
    void ToggleFullscreen();
    bool Fullscreen() const { return m_fullscreen; }
    void Swap();

    void PixelSize(int& width, int& height) const;  ///< of the drawable, in pixels
    void PointSize(int& width, int& height) const;  ///< in window points (HiDPI screens have more pixels)
    SDL_Window* Handle() const { return m_window; }
    void* Context() const { return m_context; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
};

}  // namespace carlot
