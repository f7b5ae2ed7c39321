#include "desktop/SettingsPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "desktop/KeyBadge.h"
#include "desktop/MinimapView.h"
#include "platform/core/Engine.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/services/Ads.h"

namespace carlot {

namespace {

// Canvas units (the HUD's 1280 x 720), before the panel's scale.
constexpr float kWidth = 760, kHeight = 620;
constexpr float kCashBoxBottom = 68;  ///< the cash box's lower edge, which the panel stays below
constexpr float kGap = 12;
constexpr float kTextSize = 20, kTitleSize = 30;
// Measured from the window's left edge; Label and DrawKeys share it, so controls line up on each
// page.
constexpr float kLabelColumn = 300;

// The HUD's own colours (assets/hud.json's styles).
const ImVec4 kPanel{0.07f, 0.09f, 0.13f, 1};
// Marks the tab or option in force; kQuiet is for the ones that can still be picked.
const ImVec4 kButton{0.16f, 0.42f, 0.82f, 1};
const ImVec4 kGood{0.13f, 0.58f, 0.3f, 1};
const ImVec4 kBad{0.72f, 0.2f, 0.18f, 1};
const ImVec4 kQuiet{0.3f, 0.33f, 0.38f, 1};
const ImVec4 kLine{0.12f, 0.15f, 0.2f, 0.95f};
const ImVec4 kTrack{60 / 255.0f, 60 / 255.0f, 70 / 255.0f, 0.86f};
const ImVec4 kHandle{80 / 255.0f, 170 / 255.0f, 1, 1};
const ImVec4 kKeyYellow{1, 230 / 255.0f, 120 / 255.0f, 1};
const ImVec4 kDim{0.7f, 0.75f, 0.8f, 1};
const ImVec4 kRefusal{1, 0.55f, 0.5f, 1};

// Scales the colour channels and leaves alpha alone. The cap matters for bright colours:
// kKeyYellow's red of 1 times 1.15 would pass 1.
ImVec4 Shade(ImVec4 c, float factor) {
    return {std::min(1.0f, c.x * factor), std::min(1.0f, c.y * factor), std::min(1.0f, c.z * factor), c.w};
}

// The HUD's faces are the atlas's default (regular) and the one loaded from a bold file.
ImFont* BoldFace() {
    // Picks the face by its name; with no bold one loaded the title falls back to the regular
    // face, so Draw still has a font to push.
    ImGuiIO& io = ImGui::GetIO();
    for (ImFont* font : io.Fonts->Fonts)
        if (std::strstr(font->GetDebugName(), "Bold")) return font;
    return io.FontDefault ? io.FontDefault : ImGui::GetFont();
}

// Derives the hover and pressed shades from one colour. The pop count must match the three pushes,
// or the colours leak into later widgets. True only in the frame of the click.
bool StyledButton(const char* label, ImVec4 colour, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Button, colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Shade(colour, 1.15f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, Shade(colour, 0.75f));
    bool pressed = ImGui::Button(label, size);
    ImGui::PopStyleColor(3);
    return pressed;
}

// The order of the rows on the Keys page. A control left out here can't be rebound in the panel,
// and each one added makes the rows lower, since DrawKeys divides the room by this count.
constexpr PlayerAction kKeyRows[] = {
    PlayerAction::WalkForward, PlayerAction::WalkBack,    PlayerAction::WalkLeft,  PlayerAction::WalkRight,
    PlayerAction::Run,         PlayerAction::FreePointer, PlayerAction::Throttle,  PlayerAction::BrakeReverse,
    PlayerAction::SteerLeft,   PlayerAction::SteerRight,  PlayerAction::HandBrake, PlayerAction::Pause,
    PlayerAction::RecoverCar,
};

}  // namespace

// Opening an open panel changes nothing, so a key capture under way survives. The page last shown
// is kept.
void SettingsPanel::Open() {
    if (m_open) return;
    m_open = true;
    m_justOpened = true;
    m_capturing = false;
    m_message.clear();
}

// Closed is reported once per closing, since a call on a closed panel returns before setting it.
void SettingsPanel::Close() {
    if (!m_open) return;
    m_open = false;
    m_capturing = false;
    m_message.clear();
    m_outcome.Closed = true;
    // A slider still held when the panel goes: what it reached is kept.
    if (m_outcome.Changed) m_outcome.Complete = true;
}

// Hands each event over once. Events between two calls merge: the flags add up, and of several
// control modes the last one stands.
SettingsPanel::Outcome SettingsPanel::TakeOutcome() {
    Outcome outcome = m_outcome;
    m_outcome = {};
    return outcome;
}

bool SettingsPanel::KeyPressed(int key, DesktopSettings& settings) {
    if (!m_open) return false;
    if (!m_capturing) {
        // The tabs' digits, in their order, and Esc for Back.
        if (key >= keys::k1 && key < keys::k1 + kPages) {
            ShowPage(static_cast<Page>(key - keys::k1));
            return true;
        }
        if (key != keys::kEscape) return false;
        Close();
        return true;
    }
    const std::string label(KeyBindings::Label(m_action));
    std::string refusal;
    if (key == keys::kEscape) {
        m_capturing = false;
        m_message = label + " keeps its keys";
        m_messageIsRefusal = false;
        return true;
    }
    refusal =
        key == keys::kBackspace ? settings.Keys.Clear(m_action, m_slot) : settings.Keys.Bind(m_action, m_slot, key);
    m_capturing = false;
    m_messageIsRefusal = !refusal.empty();
    if (refusal.empty()) {
        m_message = label + ": " + (settings.Keys.Text(m_action).empty() ? "no key" : settings.Keys.Text(m_action));
        m_outcome.Changed = m_outcome.Complete = true;
    } else {
        m_message = refusal;
    }
    return true;
}

void SettingsPanel::Draw(DesktopSettings& settings, float width, float height, float fit, float uiScale) {
    if (!m_open) return;
    // While the player drags the UI scale the panel keeps its size: it must not move under the pointer.
    if (m_heldUiScale) uiScale = *m_heldUiScale;
    // Kept for DrawDisplay, which freezes this very scale when the UI scale slider is grabbed.
    m_uiScaleNow = uiScale;
    // The panel grows with the player's UI scale as far as the window has room below the cash box (which grows
    // with it, in its corner).
    const float cashBox = (kCashBoxBottom * uiScale + kGap) * fit;
    const float margin = kGap * fit;
    // The smallest of the wanted scale and what the width and height allow. At 1280 x 720 with fit
    // 1 and uiScale 1, the cash box takes 80 and the margin 12, so the height allows 628 / 620 =
    // 1.01 and the scale stays 1. With uiScale 1.5 the box takes 114, the height allows 594 / 620
    // = 0.96, and that wins.
    float scale = std::min({fit * uiScale, (width - 2 * margin) / kWidth, (height - cashBox - margin) / kHeight});
    // In a tiny window the room left can be zero or negative; the floor keeps sizes and font
    // scales positive.
    scale = std::max(scale, 0.2f);
    const float panelW = kWidth * scale, panelH = kHeight * scale;
    const float x0 = (width - panelW) * 0.5f;
    // Centred unless that would cover the cash box: at 1280 x 720 and scale 1 the centre gives 50,
    // which is raised to 80. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    const float y0 = std::clamp((height - panelH) * 0.5f, cashBox, std::max(cashBox, height - panelH - margin));

    // Looked up at the first drawing and then kept, so the font atlas must not be rebuilt while
    // the panel lives.
    if (!m_regular) {
        m_regular = ImGui::GetIO().FontDefault ? ImGui::GetIO().FontDefault : ImGui::GetFont();
        m_bold = BoldFace();
    }
    // Set every frame, because the window and the UI scale can change while the panel is open.
    ImGui::SetNextWindowPos({x0, y0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({panelW, panelH}, ImGuiCond_Always);
    // Only in the first frame after Open; repeated each frame it would keep taking the focus from
    // other windows.
    if (m_justOpened) ImGui::SetNextWindowFocus();
    m_justOpened = false;

    // The ten colours and eight style variables pushed from here on are popped by number at the
    // end of Draw, so a push added here needs its count raised there. They come before Begin
    // because it reads the window's padding, border and background.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kPanel);
    ImGui::PushStyleColor(ImGuiCol_Border, kQuiet);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{1, 1, 1, 1});
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kTrack);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, Shade(kTrack, 1.3f));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, Shade(kTrack, 1.5f));
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, kHandle);
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, ImVec4{1, 1, 1, 1});
    ImGui::PushStyleColor(ImGuiCol_Separator, kLine);
    ImGui::PushStyleColor(ImGuiCol_NavHighlight, kKeyYellow);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, std::max(1.0f, scale));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {20 * scale, 14 * scale});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4 * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabRounding, 4 * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 18 * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {10 * scale, 7 * scale});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8 * scale, 8 * scale});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::PushFont(m_regular);
    if (ImGui::Begin("##settings", nullptr, flags)) {
        ImGui::PushFont(m_bold);
        // The factor is the wanted size over the face's own: a face loaded at 40 needs 30 / 40 =
        // 0.75 for the title at scale 1.
        ImGui::SetWindowFontScale(kTitleSize * scale / m_bold->FontSize);
        ImGui::TextUnformatted("Settings");
        ImGui::PopFont();
        // The font scale belongs to the window, not to the font stack, so PopFont doesn't undo the
        // title's; it is set anew for the regular face.
        ImGui::SetWindowFontScale(kTextSize * scale / m_regular->FontSize);
        DrawTabs(scale);
        ImGui::Separator();
        switch (m_page) {
            case Page::Sound:
                DrawSound(settings, scale);
                break;
            case Page::Mouse:
                DrawMouse(settings, scale);
                break;
            case Page::Keys:
                DrawKeys(settings, scale);
                break;
            case Page::Game:
                DrawGame(settings, scale);
                break;
            case Page::Display:
                DrawDisplay(settings, scale);
                break;
        }
        DrawFooter(settings, scale);
    }
    // ImGui wants End after each Begin, even one that returned false, so it stands outside the if.
    ImGui::End();
    ImGui::PopFont();
    ImGui::PopStyleVar(8);
    ImGui::PopStyleColor(10);
}

void SettingsPanel::DrawTabs(float scale) {
    struct Tab {
        const char* Name;
        Page Shows;
    };
    constexpr Tab kTabs[] = {{"Sound", Page::Sound},
                             {"Mouse", Page::Mouse},
                             {"Keys", Page::Keys},
                             {"Game", Page::Game},
                             {"Display", Page::Display}};
    constexpr auto kCount = static_cast<float>(std::size(kTabs));
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float tabWidth = (ImGui::GetContentRegionAvail().x - (kCount - 1) * spacing) / kCount;
    for (const Tab& tab : kTabs) {
        if (tab.Shows != Page::Sound) ImGui::SameLine();
        if (StyledButton(tab.Name, m_page == tab.Shows ? kButton : kQuiet, {tabWidth, 44 * scale})) ShowPage(tab.Shows);
        const char key[2] = {static_cast<char>('1' + static_cast<int>(tab.Shows)), '\0'};
        DrawKeyBadge(*ImGui::GetWindowDrawList(), m_bold, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), key, scale);
    }
}

void SettingsPanel::ShowPage(Page page) {
    if (m_page == page) return;
    m_page = page;
    m_capturing = false;
    m_messageIsRefusal = false;
    m_message.clear();
}

// Starts a row: the text is lowered to line up with a framed control, and the cursor moves to the
// control column. The width of -1 stretches a slider to the right edge and holds for the next item
// only.
void SettingsPanel::Label(const char* text, float scale) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(kLabelColumn * scale);
    ImGui::SetNextItemWidth(-1);
}

// Has to follow its slider directly, since ImGui answers for the last item drawn. Changed is
// raised for each movement, Complete only on letting go, so a drag doesn't ask for a save every
// frame.
void SettingsPanel::Track(bool edited) {
    if (edited) m_outcome.Changed = true;
    if (ImGui::IsItemDeactivatedAfterEdit()) m_outcome.Complete = true;
}

// The keys' way with a slider: once it has the focus, Left and Right move it a step at a time.
bool SettingsPanel::Nudge(float& value, float min, float max, float step) {
    // Asks about the last item, so it too must come right after the slider. A slider being held is
    // left to the drag.
    if (!ImGui::IsItemFocused() || ImGui::IsItemActive()) return false;
    int direction = 0;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow))) direction = -1;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_RightArrow))) direction = 1;
    if (direction == 0) return false;
    // Lands on a multiple of the step, not just one step away: 0.52 with a step of 0.05 moved
    // right is round(10.4 + 1) * 0.05 = 0.55. At either end the clamp gives the same value back
    // and nothing is reported.
    float next = std::clamp(std::round(value / step + static_cast<float>(direction)) * step, min, max);
    if (next == value) return false;
    value = next;
    m_outcome.Changed = m_outcome.Complete = true;
    return true;
}

// The setting is a fraction, the slider shows percent. A drag snaps to the step: with 0.05, a
// shown 98 becomes round(98 / 5) * 0.05 = 1.
bool SettingsPanel::Percent(const char* id, float& value, float min, float max, float step) {
    float shown = value * 100;
    bool moved = ImGui::SliderFloat(id, &shown, min * 100, max * 100, "%.0f %%", ImGuiSliderFlags_AlwaysClamp);
    if (moved) value = std::clamp(std::round(shown / (step * 100)) * step, min, max);
    Track(moved);
    // Arrow keys move at least 5 points, so a volume that drags in steps of 1 needn't be tapped a
    // hundred times.
    return Nudge(value, min, max, std::max(step, 0.05f)) || moved;
}

// Two buttons side by side, false on the left. Clicking the lit one reports nothing. The pushed id
// keeps rows apart whose buttons share a label such as "Off", since ImGui tells buttons by label
// and id stack.
void SettingsPanel::Toggle(const char* id, const char* off, const char* on, bool& value) {
    ImGui::PushID(id);
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    for (bool choice : {false, true}) {
        if (choice) ImGui::SameLine();
        if (StyledButton(choice ? on : off, value == choice ? kButton : kQuiet, {half, ImGui::GetFrameHeight()}) &&
            value != choice) {
            value = choice;
            m_outcome.Changed = m_outcome.Complete = true;
        }
    }
    ImGui::PopID();
}

// Toggle's scheme for several options: `chosen` is an index into `labels`, and the result is true
// only in the frame it changes.
bool SettingsPanel::Choice(const char* id, std::span<const char* const> labels, int& chosen) {
    ImGui::PushID(id);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float count = static_cast<float>(labels.size());
    const float width = (ImGui::GetContentRegionAvail().x - spacing * (count - 1)) / count;
    bool changed = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const int choice = static_cast<int>(i);
        if (StyledButton(labels[i], chosen == choice ? kButton : kQuiet, {width, ImGui::GetFrameHeight()}) &&
            chosen != choice) {
            chosen = choice;
            changed = true;
            m_outcome.Changed = m_outcome.Complete = true;
        }
    }
    ImGui::PopID();
    return changed;
}

void SettingsPanel::DrawSound(DesktopSettings& settings, float scale) {
    ImGui::Dummy({0, 6 * scale});
    Label("Master volume", scale);
    Percent("##master", settings.MasterVolume, 0, 1, 0.01f);
    Label("Music", scale);
    Percent("##music", settings.MusicVolume, 0, 1, 0.01f);
    Label("Effects", scale);
    Percent("##effects", settings.EffectsVolume, 0, 1, 0.01f);
}

void SettingsPanel::DrawMouse(DesktopSettings& settings, float scale) {
    ImGui::Dummy({0, 6 * scale});
    Label("Mouse sensitivity", scale);
    float& sensitivity = settings.Look.MouseSensitivity;
    // The slider writes straight into the setting. Its logarithmic track gives the low values more
    // room, where a small change is felt more.
    bool moved = ImGui::SliderFloat("##sensitivity", &sensitivity, DesktopSettings::kMinSensitivity,
                                    DesktopSettings::kMaxSensitivity, "%.2f\xC3\x97",
                                    ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_Logarithmic);
    // Keeps the stored value equal to the two decimals shown: 1.234 becomes 1.23.
    if (moved) sensitivity = std::round(sensitivity * 100) / 100;
    Track(moved);
    Nudge(sensitivity, DesktopSettings::kMinSensitivity, DesktopSettings::kMaxSensitivity, 0.1f);
    Label("Moving the mouse up", scale);
    Toggle("invert", "Looks up", "Looks down", settings.Look.InvertY);
}

// Only shows the bindings and arms a capture; KeyPressed changes them.
void SettingsPanel::DrawKeys(DesktopSettings& settings, float scale) {
    // Every control on the page at once: the rows share what room the panel has.
    const float footer = 112 * scale;
    const float room = ImGui::GetContentRegionAvail().y - footer;
    // Thirteen rows at the full 40 would need 520 units; with room for 390, each gets 30.
    const float row = std::min(40 * scale, room / static_cast<float>(std::size(kKeyRows)));
    const float buttonHeight = row - ImGui::GetStyle().ItemSpacing.y * 0.5f;
    // Button and gap add up to exactly one row. For a row of 30 the button is 26 and the gap 4,
    // and a padding of (26 - 20) / 2 = 3 centres the text and aligns the label with it.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8 * scale, row - buttonHeight});
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        {8 * scale, std::max(1.0f, (buttonHeight - kTextSize * scale) / 2)});
    // Divides for two slots with one gap of 8 between them: (740 - 300 - 8) / 2 = 216 at scale 1.
    const float slotWidth = (ImGui::GetWindowContentRegionMax().x - kLabelColumn * scale - 8 * scale) / 2;
    for (PlayerAction action : kKeyRows) {
        // Ids for control and slot, because many buttons carry the same text, such as the dash of
        // an empty slot.
        ImGui::PushID(static_cast<int>(action));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(std::string(KeyBindings::Label(action)).c_str());
        for (int slot = 0; slot < KeyBindings::kSlots; ++slot) {
            ImGui::SameLine(slot == 0 ? kLabelColumn * scale : 0);
            ImGui::PushID(slot);
            // Fixed before the button is drawn, so the text colour's push and pop agree even when
            // the click changes m_capturing.
            const bool waiting = m_capturing && m_action == action && m_slot == slot;
            const int key = settings.Keys.Of(action)[slot];
            std::string text = waiting ? "Press a key" : key == keys::kNone ? "\xE2\x80\x94" : KeyName(key);
            if (waiting) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{0.1f, 0.1f, 0.1f, 1});
            bool pressed = StyledButton(text.c_str(), waiting ? kKeyYellow : kLine, {slotWidth, buttonHeight});
            if (waiting) ImGui::PopStyleColor();
            if (pressed) {
                // A click on the waiting slot calls the capture off; a click on another slot moves
                // it there.
                m_capturing = !waiting;
                m_action = action;
                m_slot = slot;
                m_messageIsRefusal = false;
                m_message = m_capturing ? "Press the key for " + std::string(KeyBindings::Label(action)) +
                                              " (Esc: keep it as it is, Backspace: no key here)"
                                        : std::string();
            }
            ImGui::PopID();
        }
        ImGui::PopID();
    }
    // Undone before DrawFooter, which reckons with the panel's normal spacing.
    ImGui::PopStyleVar(2);
}

// The driving controls of a touch screen, as the main menu offered them: the one in use carries the mark. The
// window hands the choice to the game (TakeOutcome) and reads back what the game kept.
void SettingsPanel::DrawGame(DesktopSettings& settings, float scale) {
    constexpr const char* kModes[DesktopSettings::kControlModes] = {"Touch buttons", "Tilt", "Steering wheel"};
    ImGui::Dummy({0, 6 * scale});
    ImGui::PushFont(m_bold);
    ImGui::TextUnformatted("Controls");
    ImGui::PopFont();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float width = (ImGui::GetContentRegionAvail().x - 2 * spacing) / 3;
    const float height = 64 * scale;
    for (int mode = 0; mode < DesktopSettings::kControlModes; ++mode) {
        if (mode > 0) ImGui::SameLine();
        ImGui::PushID(mode);
        const bool marked = settings.ControlMarked(mode);
        if (StyledButton(kModes[mode], marked ? kButton : kQuiet, {width, height}) && !marked) {
            settings.ControlMode = mode;
            m_outcome.ControlMode = mode;
        }
        if (marked) {
            const ImVec2 corner = ImGui::GetItemRectMin();
            const float side = 28 * scale, inset = 8 * scale;
            const ImVec2 from{corner.x + inset, corner.y + (height - side) / 2};
            ImDrawList* list = ImGui::GetWindowDrawList();
            list->AddRectFilled(from, {from.x + side, from.y + side}, ImGui::GetColorU32(kGood), 4 * scale);
            const char* tick = "\xE2\x9C\x93";
            const float size = kTextSize * scale;
            const ImVec2 tickSize = m_regular->CalcTextSizeA(size, FLT_MAX, 0, tick);
            list->AddText(m_regular, size, {from.x + (side - tickSize.x) / 2, from.y + (side - tickSize.y) / 2},
                          IM_COL32_WHITE, tick);
        }
        ImGui::PopID();
    }
    ImGui::PushStyleColor(ImGuiCol_Text, kDim);
    ImGui::PushTextWrapPos(ImGui::GetContentRegionMax().x);
    ImGui::TextUnformatted(
        "How a touch screen drives; the one in use has the \xE2\x9C\x93. On this computer the "
        "keyboard and a game controller always drive.");
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::Dummy({0, 10 * scale});
    Label("Straight to the main menu", scale);
    Toggle("skipintro", "Off", "On", settings.SkipIntro);
    ImGui::PushStyleColor(ImGuiCol_Text, kDim);
    ImGui::TextUnformatted("On: the game starts at the main menu, without the logo and the splash.");
    ImGui::PopStyleColor();
    DrawMapLegend(scale);
}

// The minimap's marks that the scene has, each icon once with what it marks, three to a row.
void SettingsPanel::DrawMapLegend(float scale) {
    std::vector<const MinimapItem*> shown;
    for (const MinimapItem* item : Engine::Current().ActiveScene().FindComponents<MinimapItem>()) {
        if (item->Legend.empty()) continue;
        const bool seen = std::any_of(shown.begin(), shown.end(), [&](const MinimapItem* other) {
            return other->Icon == item->Icon && other->Label == item->Label && other->Legend == item->Legend;
        });
        if (!seen) shown.push_back(item);
    }
    if (shown.empty()) return;
    ImGui::Dummy({0, 4 * scale});
    ImGui::PushFont(m_bold);
    ImGui::TextUnformatted("On the map");
    ImGui::PopFont();
    const float column = ImGui::GetContentRegionAvail().x / 3, row = 30 * scale, r = 10 * scale;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const float x = origin.x + column * static_cast<float>(i % 3);
        const float y = origin.y + row * static_cast<float>(i / 3);
        MinimapView::DrawIcon(*list, *shown[i], {x + r + 2 * scale, y + row * 0.5f}, r, 0, -1);
        const float size = kTextSize * scale * 0.9f;
        list->AddText(m_regular, size, {x + 2 * r + 10 * scale, y + (row - size) * 0.5f}, IM_COL32_WHITE,
                      shown[i]->Legend.c_str());
    }
    ImGui::Dummy({0, row * static_cast<float>((shown.size() + 2) / 3)});
}

void SettingsPanel::DrawDisplay(DesktopSettings& settings, float scale) {
    ImGui::Dummy({0, 6 * scale});
    Label("UI scale", scale);
    Percent("##uiscale", settings.UiScale, DesktopSettings::kMinUiScale, DesktopSettings::kMaxUiScale, 0.05f);
    // Both questions are about the slider inside Percent, so they must precede the next Label. The
    // first frame of a hold stores the scale Draw is using; once the slider is released the panel
    // takes the new one.
    if (ImGui::IsItemActivated()) m_heldUiScale = m_uiScaleNow;
    if (!ImGui::IsItemActive()) m_heldUiScale.reset();
    Label("Screen", scale);
    Toggle("fullscreen", "Window", "Fullscreen", settings.Fullscreen);
    Label("Vsync", scale);
    Toggle("vsync", "Off", "On", settings.Vsync);
    Label("Field of view", scale);
    float& fov = settings.FieldOfView;
    bool moved = ImGui::SliderFloat("##fov", &fov, DesktopSettings::kMinFieldOfView, DesktopSettings::kMaxFieldOfView,
                                    "%.0f\xC2\xB0", ImGuiSliderFlags_AlwaysClamp);
    if (moved) fov = std::round(fov);
    Track(moved);
    Nudge(fov, DesktopSettings::kMinFieldOfView, DesktopSettings::kMaxFieldOfView, 1);
    Label("Shadows", scale);
    constexpr const char* kShadows[] = {"Off", "Low", "High"};
    // Cast to an index and back, so kShadows must list its labels in the order of the enum's
    // values.
    int shadows = static_cast<int>(settings.Shadows);
    if (Choice("shadows", kShadows, shadows)) settings.Shadows = static_cast<DesktopSettings::ShadowQuality>(shadows);
    Label("Smooth edges", scale);
    constexpr const char* kSamples[] = {"Off", "2\xC3\x97", "4\xC3\x97"};
    const auto& choices = DesktopSettings::kMultisamplingChoices;
    // Finds the stored sample count among the choices, which pair with kSamples by position. A
    // count not on the list shows as the first choice, and the setting stays as it is until
    // another is clicked.
    int samples = 0;
    for (int i = 0; i < static_cast<int>(std::size(choices)); ++i)
        if (choices[i] == settings.Multisampling) samples = i;
    if (Choice("multisampling", kSamples, samples)) settings.Multisampling = choices[samples];
    Label("First-step guide", scale);
    Toggle("guide", "Hidden", "Shown", settings.Guide);
    DrawPrivacy(scale);
}

// The answer the consent dialog asked for, kept by the ads network itself: what the panel shows is always the
// stored answer, and a click changes it at once. Neither choice is lit while the player has not answered.
void SettingsPanel::DrawPrivacy(float scale) {
    // The row is left out when there is no engine or no house network to hold the answer.
    if (!Engine::HasCurrent()) return;
    HouseAdNetwork* house = Engine::Current().Service<Ads>().House();
    if (!house) return;
    Label("Privacy: ads", scale);
    const std::optional<bool> answer = house->ConsentAccepted();
    ImGui::PushID("privacy");
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    for (bool choice : {false, true}) {
        if (choice) ImGui::SameLine();
        const bool lit = answer && *answer == choice;
        if (StyledButton(choice ? "Accepted" : "Declined", lit ? kButton : kQuiet, {half, ImGui::GetFrameHeight()}) &&
            !lit) {
            // Goes to the network and not into DesktopSettings, so m_outcome isn't touched.
            house->AnswerConsent(choice);
            m_messageIsRefusal = false;
            m_message = choice ? "Your answer is kept: ads accepted" : "Your answer is kept: ads declined";
        }
    }
    ImGui::PopID();
}

void SettingsPanel::DrawFooter(DesktopSettings& settings, float scale) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float buttonHeight = 50 * scale;
    const float bottom = ImGui::GetWindowHeight() - style.WindowPadding.y;
    const float lineTop = bottom - buttonHeight - style.ItemSpacing.y - 2 * kTextSize * scale * 1.2f;
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), lineTop));
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, m_messageIsRefusal ? kRefusal : m_capturing ? kKeyYellow : kDim);
    ImGui::PushTextWrapPos(ImGui::GetContentRegionMax().x);
    if (!m_message.empty())
        ImGui::TextUnformatted(m_message.c_str());
    else if (m_page == Page::Keys)
        ImGui::TextUnformatted("Click a key to change it. Walking and driving may share keys.");
    else
        ImGui::TextUnformatted("Changes are saved and take effect at once.");
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();

    ImGui::SetCursorPosY(bottom - buttonHeight);
    const float backWidth = 180 * scale;
    if (m_page == Page::Keys) {
        if (StyledButton("Default keys", kBad, {240 * scale, buttonHeight})) {
            settings.Keys.ResetToDefaults();
            m_capturing = false;
            m_messageIsRefusal = false;
            m_message = "Every control has its default keys again";
            m_outcome.Changed = m_outcome.Complete = true;
        }
        ImGui::SameLine();
    }
    ImGui::SetCursorPosX(ImGui::GetContentRegionMax().x - backWidth);
    if (StyledButton("Back", kGood, {backWidth, buttonHeight})) Close();
    DrawKeyBadge(*ImGui::GetWindowDrawList(), m_bold, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), "Esc", scale);
}

}  // namespace carlot
