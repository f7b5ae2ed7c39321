#include "desktop/CanvasPlacement.h"

#include <algorithm>

namespace carlot {

CanvasPlacement::CanvasPlacement(float windowWidth, float windowHeight, const ScreenRect& free)
    : m_windowWidth(windowWidth), m_windowHeight(windowHeight) {
    m_scale = std::min(free.width / kCanvasWidth, free.height / kCanvasHeight);
    m_offsetX = free.x + (free.width - kCanvasWidth * m_scale) * 0.5f;
    m_offsetY = free.y + (free.height - kCanvasHeight * m_scale) * 0.5f;
}

bool CanvasPlacement::IsCover(const UiElement& element) {
    const ScreenRect& r = element.Rect;
    return element.Background.a > 0.01f && r.x <= 0 && r.y <= 0 && r.x + r.width >= kCanvasWidth &&
           r.y + r.height >= kCanvasHeight;
}

ScreenRect CanvasPlacement::InWindow(const UiElement& element) const {
    if (IsCover(element)) return {0, 0, m_windowWidth, m_windowHeight};
    return InWindow(element.Rect);
}

ScreenRect CanvasPlacement::InWindow(const ScreenRect& r) const {
    return {m_offsetX + r.x * m_scale, m_offsetY + r.y * m_scale, std::max(0.0f, r.width) * m_scale,
            std::max(0.0f, r.height) * m_scale};
}

}  // namespace carlot
