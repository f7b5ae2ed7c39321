#include "platform/ui/ScreenBanners.h"

#include <algorithm>

namespace carlot {

namespace {

constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

float CanvasFit(const ScreenRect& r) {
    return std::min(r.width / kCanvasWidth, r.height / kCanvasHeight);
}

bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// `free` cut along each of its four edges so that `taken` is outside it: above, below, left of and right of it.
void KeepClear(ScreenRect& free, const ScreenRect& taken) {
    if (taken.width <= 0 || taken.height <= 0 || !Overlaps(free, taken)) return;
    const float x1 = free.x + free.width, y1 = free.y + free.height;
    const float tx1 = taken.x + taken.width, ty1 = taken.y + taken.height;
    const ScreenRect cuts[] = {
        {free.x, ty1, free.width, y1 - ty1},              // below the banner
        {free.x, free.y, free.width, taken.y - free.y},   // above it
        {tx1, free.y, x1 - tx1, free.height},             // right of it
        {free.x, free.y, taken.x - free.x, free.height},  // left of it
    };
    const ScreenRect* best = nullptr;
    for (const ScreenRect& cut : cuts)
        if (cut.width > 0 && cut.height > 0 && (!best || CanvasFit(cut) > CanvasFit(*best))) best = &cut;
    // A banner as large as the whole window leaves nothing to cut: the HUD keeps the window rather than vanish.
    if (best) free = *best;
}

}  // namespace

void ScreenBanners::Clear() {
    m_backdrops.clear();
    m_banners.clear();
    m_kept.clear();
}

ScreenRect ScreenBanners::FreeArea(float width, float height) const {
    ScreenRect free{0, 0, width, height};
    for (const Backdrop& b : m_backdrops) KeepClear(free, b.Rect);
    for (const Banner& b : m_banners) KeepClear(free, b.Rect);
    for (const ScreenRect& strip : m_kept) KeepClear(free, strip);
    return free;
}

}  // namespace carlot
