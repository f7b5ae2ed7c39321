#include "desktop/NoticePanel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "desktop/KeyBadge.h"
#include "platform/core/Notices.h"

namespace carlot {

namespace {
constexpr float kPanelWidth = 760;    ///< canvas points
constexpr float kTextSize = 20;       ///< canvas points
constexpr float kTopRowHeight = 112;  ///< canvas points: the HUD's cash box and next-step line end above it
constexpr const char* kCloseKey = "Enter";
}  // namespace

bool NoticePanel::ClosePressed(Notices& notices) {
    if (notices.Shown().empty()) return false;
    notices.Dismiss(notices.Shown().front().Id);
    return true;
}

void NoticePanel::Draw(Notices& notices, float width, float height, float scale, bool inPlay) {
    if (notices.Shown().empty()) return;
    const float margin = 8 * scale;
    // In play below the HUD's top row (cash, the video offer, the next step, pause), so no button of it is hidden;
    // elsewhere along the bottom, clear of the main menu's title.
    if (inPlay)
        ImGui::SetNextWindowPos({width * 0.5f, kTopRowHeight * scale}, ImGuiCond_Always, {0.5f, 0});
    else
        ImGui::SetNextWindowPos({width * 0.5f, height - margin}, ImGuiCond_Always, {0.5f, 1});
    ImGui::SetNextWindowSize({std::min(width - 2 * margin, kPanelWidth * scale), 0}, ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(20, 20, 30, 225));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(255, 230, 120, 200));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(60, 60, 70, 230));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(80, 170, 255, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 4 * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {12 * scale, 10 * scale});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    std::uint64_t closed = 0;
    if (ImGui::Begin("##notices", nullptr, flags)) {
        // The face's own size: the window keeps its scale from frame to frame.
        ImGui::SetWindowFontScale(std::max(14.0f, kTextSize * scale) / ImGui::GetFont()->FontSize);
        // Close reads its key, Enter, at its right end.
        const float badge = KeyBadgeWidth(ImGui::GetFont(), kCloseKey, scale);
        const float closeWidth = ImGui::CalcTextSize("Close").x + 2 * ImGui::GetStyle().FramePadding.x + badge;
        bool first = true;
        for (const auto& notice : notices.Shown()) {
            if (!first) ImGui::Separator();
            first = false;
            ImGui::PushID(static_cast<int>(notice.Id));
            const float left = ImGui::GetCursorPosX();
            const float right = left + ImGui::GetContentRegionAvail().x;
            ImGui::PushTextWrapPos(right - closeWidth - ImGui::GetStyle().ItemSpacing.x);
            ImGui::TextUnformatted(notice.Text.c_str());
            ImGui::PopTextWrapPos();
            ImGui::SameLine(right - closeWidth);
            ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0, 0.5f});
            if (ImGui::Button("Close", {closeWidth, 0})) closed = notice.Id;
            ImGui::PopStyleVar();
            DrawKeyBadge(*ImGui::GetWindowDrawList(), ImGui::GetFont(), ImGui::GetItemRectMin(),
                         ImGui::GetItemRectMax(), kCloseKey, scale);
            ImGui::PopID();
        }
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(5);
    if (closed != 0) notices.Dismiss(closed);
}

}  // namespace carlot
