#pragma once

#include <optional>
#include <span>
#include <string>

#include "desktop/DesktopSettings.h"

struct ImFont;

namespace carlot {

// The player's settings in one panel, in the HUD's own look (its faces, colours and buttons), opened from the
// pause panel's and the main menu's Settings buttons: sound (master, music, effects), mouse (sensitivity,
// invert-Y), keys (each control's two keys; a clash is refused with a message; back to the defaults at a click),
// game (the touch screen's driving controls with the mark on the one in use, going straight to the main menu at
// the start), display (UI scale, fullscreen, vsync, field of view, shadows off, low or high, smoothed edges off, 2x
// or 4x, the first-step guide, privacy: the player's answer about ads), and the legend of the minimap's marks. It sits
// in the middle of the screen below the cash box and shrinks to fit a small window, so nothing on it is ever cut off.
// It changes the settings it is given; the window applies them at once and saves them when the player lets go of a
// control.
class SettingsPanel {
public:
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }

    // Draws the panel, when open, for a window of `width` x `height` points; `fit` is the HUD canvas's scale in
    // the window and `uiScale` the player's. Call inside ImGui's frame.
    void Draw(DesktopSettings& settings, float width, float height, float fit, float uiScale);

    // Waiting for the key to give a control: every key goes to the panel then, not to the HUD or ImGui.
    bool Capturing() const { return m_capturing; }
    // A key went down while the panel is open (its scan code). Returns true when the panel used it: the key being
    // given to a control, a tab's digit (1 to 5, shown on the tab), Esc (stops waiting for a key, else closes the
    // panel, as Back).
    bool KeyPressed(int key, DesktopSettings& settings);

    // What happened since the last call: settings changed (apply them), a change is complete (save it), a control
    // mode was chosen (the game keeps it), the panel closed.
    struct Outcome {
        bool Changed = false;
        bool Complete = false;
        std::optional<int> ControlMode;
        bool Closed = false;
    };
    Outcome TakeOutcome();

    // The line under the panel's controls: a refusal, or what the panel waits for.
    const std::string& Message() const { return m_message; }

private:
    enum class Page { Sound, Mouse, Keys, Game, Display };
    static constexpr int kPages = 5;

    void DrawTabs(float scale);
    void ShowPage(Page page);
    void DrawSound(DesktopSettings& settings, float scale);
    void DrawMouse(DesktopSettings& settings, float scale);
    void DrawKeys(DesktopSettings& settings, float scale);
    void DrawGame(DesktopSettings& settings, float scale);
    void DrawDisplay(DesktopSettings& settings, float scale);
    void DrawFooter(DesktopSettings& settings, float scale);
    void Label(const char* text, float scale);
    bool Percent(const char* id, float& value, float min, float max, float step);
    void Toggle(const char* id, const char* off, const char* on, bool& value);
    // One of a few choices side by side, the chosen one lit.
    bool Choice(const char* id, std::span<const char* const> labels, int& chosen);
    void DrawPrivacy(float scale);
    void DrawMapLegend(float scale);
    void Track(bool edited);  ///< after a slider: changed while it moves, complete when let go
    bool Nudge(float& value, float min, float max, float step);

    bool m_open = false;
    bool m_justOpened = false;
    Page m_page = Page::Sound;
    bool m_capturing = false;
    PlayerAction m_action = PlayerAction::WalkForward;
    int m_slot = 0;
    std::string m_message;
    bool m_messageIsRefusal = false;
    Outcome m_outcome;
    std::optional<float> m_heldUiScale;  ///< the scale the panel keeps while its UI scale slider is held
    float m_uiScaleNow = 1;
    ImFont* m_regular = nullptr;
    ImFont* m_bold = nullptr;
};

}  // namespace carlot
