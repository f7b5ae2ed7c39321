#include "desktop/HudScaler.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Scene.h"
#include "platform/ui/UiText.h"

namespace carlot {

namespace {

bool CoversCanvas(const ScreenRect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.width >= HudScaler::kCanvasWidth &&
           r.y + r.height >= HudScaler::kCanvasHeight;
}

// The canvas's near edge or its middle, for a box from `start` of `size` on an axis `length` long.
float AnchorFor(float start, float size, float length) {
    float centre = start + size * 0.5f;
    if (centre < length / 3) return 0;
    if (centre > length * 2 / 3) return length;
    return length * 0.5f;
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

float Placed(float start, float size, float scale, float length) {
    float anchor = AnchorFor(start, size, length);
    float placed = anchor + (start - anchor) * scale;
    return std::clamp(placed, 0.0f, std::max(0.0f, length - size * scale));
}

}  // namespace

HudScaler::HudScaler(Scene& scene, float scale) {
    if (!std::isfinite(scale) || scale <= 0 || scale == 1) return;
    for (SceneObject* root : scene.Roots()) Visit(*root, scale);
}

HudScaler::~HudScaler() {
    for (const SavedRect& saved : m_rects) saved.Element->Rect = saved.Rect;
    for (const SavedSize& saved : m_sizes) saved.Text->FontSize = saved.FontSize;
}

HudScaler::Placement HudScaler::Place(const ScreenRect& rect, float scale) {
    float w = std::max(rect.width, 0.0f), h = std::max(rect.height, 0.0f);
    // A group stays whole on the canvas: it grows only as far as the canvas has room for it.
    if (w > 0) scale = std::min(scale, std::max(1.0f, kCanvasWidth / w));
    if (h > 0) scale = std::min(scale, std::max(1.0f, kCanvasHeight / h));
    Placement p;
    p.Scale = scale;
    p.Box = {Placed(rect.x, w, scale, kCanvasWidth), Placed(rect.y, h, scale, kCanvasHeight), w * scale, h * scale};
    return p;
}

void HudScaler::Visit(SceneObject& object, float scale) {
    auto* element = object.Get<UiElement>();
    if (element && !CoversCanvas(element->Rect)) {
        const ScreenRect group = element->Rect;  // a copy: the group's own rect changes first
        ScaleGroup(object, group, Place(group, scale));
        return;
    }
    // A screen drawn over the game (a cover with its own background, such as the pause panel) keeps its content
    // together, as one group round all of it; a bare frame's children are groups each.
    if (element && element->Background.a > 0.01f) {
        std::optional<ScreenRect> content;
        for (SceneObject* child : object.Children())
            if (auto* inner = child->Get<UiElement>()) content = content ? Union(*content, inner->Rect) : inner->Rect;
        if (content) {
            const Placement placed = Place(*content, scale);
            for (SceneObject* child : object.Children()) ScaleGroup(*child, *content, placed);
            return;
        }
    }
    for (SceneObject* child : object.Children()) Visit(*child, scale);
}

void HudScaler::ScaleGroup(SceneObject& object, const ScreenRect& from, const Placement& to) {
    if (auto* element = object.Get<UiElement>()) {
        const ScreenRect r = element->Rect;
        m_rects.push_back({element, r});
        element->Rect = {to.Box.x + (r.x - from.x) * to.Scale, to.Box.y + (r.y - from.y) * to.Scale, r.width * to.Scale,
                         r.height * to.Scale};
    }
    if (auto* text = object.Get<UiText>()) {
        m_sizes.push_back({text, text->FontSize});
        text->FontSize *= to.Scale;
    }
    for (SceneObject* child : object.Children()) ScaleGroup(*child, from, to);
}

}  // namespace carlot
