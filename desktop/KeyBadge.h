#pragma once

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace carlot {

// The key that presses a control, on a small dark badge at the control's right end, in the HUD buttons' look: the
// settings panel's tabs and Back, a notice's Close. `scale` is the HUD's; returns the badge's width in points.
float KeyBadgeWidth(ImFont* font, const char* key, float scale);
void DrawKeyBadge(ImDrawList& list, ImFont* font, ImVec2 itemMin, ImVec2 itemMax, const char* key, float scale);

}  // namespace carlot
