#pragma once

#include <string>

namespace carlot {

// A framebuffer of the game's own instead of the window's: the render bench draws into one, so that it measures the
// same pixels whatever the window manager does with a window nobody sees, and the view is drawn into a multisampled
// one and resolved into the frame when the player asks for smoothed edges.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Colour, depth and stencil of `width` x `height` pixels, `samples` a pixel (1: a plain one; no more than the GPU
    // has), in place of what it held. Returns "" or why the GPU refused it, in which case it holds nothing.
    std::string Create(int width, int height, int samples = 1);
    void Release();
    unsigned Framebuffer() const { return m_framebuffer; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Samples() const { return m_samples; }

private:
    unsigned m_framebuffer = 0;
    unsigned m_colour = 0;
    unsigned m_depth = 0;
    int m_width = 0, m_height = 0, m_samples = 0;
};

}  // namespace carlot
