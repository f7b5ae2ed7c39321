#pragma once

#include "platform/ui/UiElement.h"

namespace carlot {

// Where the HUD's 1280 x 720 canvas goes in the window: scaled to fit the part of the window the ad banners leave
// free and centred there, so no banner covers a button. A cover or dimmer (an element with a background over the
// whole canvas: loading, the bus ride, the pause panel, a question) is the exception: it takes the whole window,
// over the banners, while what it holds stays on the canvas.
class CanvasPlacement {
public:
    static constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

    CanvasPlacement(float windowWidth, float windowHeight, const ScreenRect& free);

    static bool IsCover(const UiElement& element);

    float Scale() const { return m_scale; }
    float OffsetX() const { return m_offsetX; }
    float OffsetY() const { return m_offsetY; }
    // An element's rectangle in window points: its canvas rectangle placed, or the whole window for a cover.
    ScreenRect InWindow(const UiElement& element) const;
    ScreenRect InWindow(const ScreenRect& canvasRect) const;

private:
    float m_windowWidth, m_windowHeight;
    float m_scale = 1, m_offsetX = 0, m_offsetY = 0;
};

}  // namespace carlot
