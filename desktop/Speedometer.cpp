#include "desktop/Speedometer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "desktop/SpeedReading.h"

namespace carlot {

namespace {

constexpr float kCentreX = 900, kCentreY = 640, kRadius = 62;  ///< canvas points
constexpr float kTopSpeed = 200;                               ///< km/h at the end of the dial
constexpr float kFrom = 2.356f, kSweep = 4.712f;               ///< radians: from lower left, three quarters round

ImVec2 OnDial(ImVec2 centre, float radius, float kmh) {
    const float angle = kFrom + kSweep * std::clamp(kmh / kTopSpeed, 0.0f, 1.0f);
    return {centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius};
}

}  // namespace

void Speedometer::Draw(ImDrawList& list, Scene& scene, ImFont* font, float scale) {
    const std::optional<float> reading = SpeedReading::Of(scene);
    if (!reading) return;
    const float kmh = std::fabs(*reading);
    const ImVec2 centre{kCentreX * scale, kCentreY * scale};
    const float r = kRadius * scale;
    list.AddCircleFilled(centre, r + 4 * scale, IM_COL32(10, 12, 18, 200), 48);
    list.PathArcTo(centre, r - 3 * scale, kFrom, kFrom + kSweep, 48);
    list.PathStroke(IM_COL32(200, 205, 215, 220), 0, std::max(1.0f, 2 * scale));
    for (int mark = 0; mark <= static_cast<int>(kTopSpeed); mark += 20) {
        const bool major = mark % 40 == 0;
        const float m = static_cast<float>(mark);
        list.AddLine(OnDial(centre, r - (major ? 12 : 8) * scale, m), OnDial(centre, r - 3 * scale, m),
                     IM_COL32(230, 232, 238, 230), std::max(1.0f, (major ? 2.0f : 1.0f) * scale));
        if (!major) continue;
        const std::string figure = std::to_string(mark);
        const float size = 11 * scale;
        const ImVec2 at = OnDial(centre, r - 22 * scale, m);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, figure.c_str());
        list.AddText(font, size, {at.x - extent.x * 0.5f, at.y - extent.y * 0.5f}, IM_COL32(200, 205, 215, 230),
                     figure.c_str());
    }
    list.AddLine(centre, OnDial(centre, r - 10 * scale, kmh), IM_COL32(255, 120, 40, 255), std::max(1.5f, 3 * scale));
    list.AddCircleFilled(centre, 5 * scale, IM_COL32(255, 120, 40, 255));
    // The speed in figures under the hub; R while the car backs.
    const std::string shown = std::to_string(static_cast<int>(std::lround(kmh))) + (*reading < -0.5f ? " R" : "");
    const float size = 22 * scale, unit = 11 * scale;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str());
    list.AddText(font, size, {centre.x - extent.x * 0.5f, centre.y + 14 * scale}, IM_COL32(255, 255, 255, 255),
                 shown.c_str());
    const ImVec2 unitExtent = font->CalcTextSizeA(unit, FLT_MAX, 0, "km/h");
    list.AddText(font, unit, {centre.x - unitExtent.x * 0.5f, centre.y + 14 * scale + size},
                 IM_COL32(200, 205, 215, 230), "km/h");
}

}  // namespace carlot
