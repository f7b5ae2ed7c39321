#include "desktop/KeyBadge.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace carlot {

namespace {

float BadgeTextSize(float scale) {
    return std::clamp(15 * scale, 10.0f, 28.0f);
}

}  // namespace

float KeyBadgeWidth(ImFont* font, const char* key, float scale) {
    return font->CalcTextSizeA(BadgeTextSize(scale), FLT_MAX, 0, key).x + 12 * scale;
}

void DrawKeyBadge(ImDrawList& list, ImFont* font, ImVec2 itemMin, ImVec2 itemMax, const char* key, float scale) {
    const float size = BadgeTextSize(scale), pad = 3 * scale;
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0, key);
    const float cy = (itemMin.y + itemMax.y) * 0.5f;
    const ImVec2 max{itemMax.x - 2 * pad, cy + text.y * 0.5f + pad};
    const ImVec2 min{max.x - text.x - 4 * pad, cy - text.y * 0.5f - pad};
    list.AddRectFilled(min, max, IM_COL32(20, 20, 30, 200), 3 * scale);
    list.AddText(font, size, {min.x + 2 * pad, min.y + pad}, IM_COL32(255, 230, 120, 255), key);
}

}  // namespace carlot
