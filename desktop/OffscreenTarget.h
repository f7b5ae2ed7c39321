#pragma once

#include <string>

namespace carlot {

// A framebuffer of its own that the game draws into instead of the window, so that the render bench measures the
// same pixels whatever the window manager does with a window nobody sees.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Colour, depth and stencil of `width` x `height` pixels. Returns "" or why the GPU refused it.
    std::string Create(int width, int height);
    unsigned Framebuffer() const { return m_framebuffer; }

private:
    unsigned m_framebuffer = 0;
    unsigned m_colour = 0;
    unsigned m_depth = 0;
};

}  // namespace carlot
