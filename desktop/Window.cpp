/*
 * Owns one SDL window and the OpenGL context drawn into it. Open creates both and makes the
 * context current on the calling thread; the other methods hand the stored window straight to SDL,
 * so they belong after an Open that returned an empty string.
 */
#include "desktop/Window.h"

#include <SDL.h>

#include "desktop/Gl.h"

namespace carlot {

Window::~Window() {
    // The context goes before the window it was created with. Either can be null, after a failed
    // Open or none.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
}

std::string Window::Open(const char* title, int width, int height, bool hidden) {
    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    m_window = SDL_CreateWindow(
        title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE));
    if (!m_window) return std::string("cannot open a window: ") + SDL_GetError();
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        return std::string("cannot get an OpenGL 3.3 core context (") + SDL_GetError() +
               "); on a machine without a GPU driver, LIBGL_ALWAYS_SOFTWARE=1 uses Mesa's software renderer";
    SDL_GL_MakeCurrent(m_window, m_context);
    SDL_SetWindowMinimumSize(m_window, 320, 180);
    return {};
}

bool Window::SetVsync(bool on) {
    if (!on) {
        SDL_GL_SetSwapInterval(0);
        return false;
    }
    // SDL returns 0 on success. Interval -1 lets a late frame swap at once; where that is refused,
    // 1 is tried.
    if (SDL_GL_SetSwapInterval(-1) == 0) return true;
    return SDL_GL_SetSwapInterval(1) == 0;
}

void Window::ToggleFullscreen() {
    m_fullscreen = !m_fullscreen;
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Swap() {
    SDL_GL_SwapWindow(m_window);
}

void Window::PixelSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(m_window, &width, &height);
}

void Window::PointSize(int& width, int& height) const {
    SDL_GetWindowSize(m_window, &width, &height);
}

}  // namespace carlot
