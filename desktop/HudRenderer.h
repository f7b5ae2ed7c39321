#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/HotkeyAssigner.h"
#include "desktop/HudInput.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiElement.h"

struct ImFont;
struct ImDrawList;
struct ImVec2;

namespace carlot {

class Engine;
class Log;
class MinimapRenderer;
class ScreenBanners;
class SceneObject;
class UiButton;
class UiInputField;
class UiSlider;
class UiText;

// Draws the HUD of the loaded scene with Dear ImGui and plays it with mouse, touch and keyboard. Every UI element
// on is drawn at its rectangle of the 1280 x 720 canvas, scaled to the window and centred in what the ad banners leave
// of it (ScreenBanners), which it draws too, and a cover or dimmer over the whole window and the banners
// (CanvasPlacement); buttons are pressed by pointer or by the key shown on them; sliders are
// dragged, or selected by their key (or a click) and stepped with Left/Right; text fields take typed characters through
// their filter. Presses never run game code while the HUD is drawn or walked: they wait for ApplyInput, which the
// window calls before the game's frame, as it does with every other input.
class HudRenderer {
public:
    // What each button is to the window (DesktopHooks::ButtonRole): Esc's pause and resume, the settings button.
    void SetButtonRole(std::function<HudInput::Role(const UiButton&)> role) { m_role = std::move(role); }
    // Loads the faces; call after ImGui's context exists and before its first frame.
    void LoadFonts(Log& log);

    // Lays out and draws the HUD for a window of `width` x `height` points; `paintMinimap` draws a minimap into
    // its rectangle. The pointer and keys below act on what was drawn last.
    using MinimapPainter = std::function<void(ImDrawList&, MinimapRenderer&, float x0, float y0, float x1, float y1)>;
    void Draw(Engine& engine, float width, float height, const MinimapPainter& paintMinimap);
    // A HUD panel now hides the whole world behind it (a full-screen ad): the world need not be drawn.
    static bool CoversTheWorld(const Scene& scene);
    // Runs the clicks, slider moves and typing gathered since the last call.
    void ApplyInput(Engine& engine);
    // A button that opens the settings was clicked in the last ApplyInput.
    bool TakeSettingsAsked() { return std::exchange(m_settingsAsked, false); }

    // Pointer (mouse or touch) in window points.
    void PointerMoved(float x, float y);
    void PointerDown(float x, float y);
    void PointerUp(float x, float y);
    // Keyboard. Each returns true when the HUD used the key, so it does not also move the player.
    bool TextTyped(std::string_view utf8);
    bool KeyPressed(char hotkey);  ///< a letter or digit; a slider's key selects it
    // Left/Right or - / +: moves the selected slider by one step (`direction` -1 or 1).
    bool StepPressed(int direction);
    // A slider is selected, so Left and Right move it rather than the player.
    bool SliderSelected() const;
    // In a text field, Left/Right (StepPressed) move the caret, with Shift selecting; Ctrl+A selects all; Delete,
    // Home and End are read from ImGui's keyboard while drawing.
    bool BackspacePressed();
    bool EnterPressed();  ///< in a text field: confirms it (its panel's confirm button)
    bool PasteText(std::string_view text);
    // Esc: closes the panel of the text field being typed in, else the topmost panel with a close button, else
    // presses the pause (or, when paused, the resume) button the HUD offers.
    bool EscapePressed();  ///< also lets go of the selected slider

    bool EditingText() const;
    // A panel is up that the player works with the pointer: the mouse is not taken for looking around.
    bool WantsPointer() const { return m_wantsPointer; }
    bool PointerOverHud(float x, float y) const;
    // A panel with a background of its own, drawn this frame, overlaps the window points' box.
    bool PanelOver(float x0, float y0, float x1, float y1) const;

    // The canvas's place in the window.
    float Scale() const { return m_scale; }
    float ToWindowX(float canvasX) const { return m_offsetX + canvasX * m_scale; }
    float ToWindowY(float canvasY) const { return m_offsetY + canvasY * m_scale; }

private:
    struct Entry {
        SceneObject* Object = nullptr;  ///< valid during Draw only
        int Depth = 0;
        float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  ///< window points
        UiElement* Element = nullptr;          ///< none only for a minimap placed in its default corner
        UiText* Text = nullptr;
        UiButton* Button = nullptr;
        UiSlider* Slider = nullptr;
        UiInputField* Field = nullptr;
        MinimapRenderer* Minimap = nullptr;
        bool Blocks = false;   ///< takes the pointer: nothing under it is reached
        bool Passes = false;   ///< in an element that lets the pointer and keys through
        bool Offered = false;  ///< an interactive widget the player can reach (not covered)
        bool Contains(float x, float y) const { return x >= X0 && x < X1 && y >= Y0 && y < Y1; }
    };

    void Collect(SceneObject& object, int depth, float scale, bool passing);
    void MarkOffered();
    void AssignHotkeys();
    const Entry* TopmostAt(float x, float y) const;
    void DrawEntry(ImDrawList& list, const Entry& e, const MinimapPainter& paintMinimap, double time);
    void DrawBanners(ImDrawList& list, const ScreenBanners& banners, float fit);
    void DrawRichText(ImDrawList& list, const UiText& text, float x0, float y0, float x1, float y1, float alpha);
    void Click(UiButton& button);
    UiInputField* Focused() const;  ///< the field with the keyboard (UiFocus)
    void Focus(UiInputField* field);
    void Edit(std::function<void(UiInputField&)> edit);
    void PollEditingKeys();
    void SetSliderFromPointer(UiSlider& slider, float x, float x0, float x1);
    void DrawHotkey(ImDrawList& list, const Entry& e, char key, bool outside, bool selected);
    std::pair<ImVec2, ImVec2> BadgeOf(const Entry& e, char key) const;  ///< a button's badge: top left, bottom right
    HudInput::Role RoleOf(const UiButton& button) const;
    HudInput::State InputState() const;  ///< what the player can reach, as HudInput decides from
    bool Carry(const HudInput::Outcome& outcome, bool flash);

    Engine* m_engine = nullptr;  ///< the one drawn last
    ImFont* m_regular = nullptr;
    ImFont* m_bold = nullptr;
    float m_scale = 1, m_offsetX = 0, m_offsetY = 0;
    float m_windowWidth = 0, m_windowHeight = 0;  ///< window points, of the last Draw
    std::vector<Entry> m_entries;
    HotkeyAssigner m_hotkeys;
    std::vector<std::function<void()>> m_pending;  ///< clicks and edits to run after drawing
    Ref<UiButton> m_pressed;
    Ref<UiSlider> m_dragged;
    Ref<UiSlider> m_selected;  ///< by its hotkey or a click: the one Left/Right move
    Ref<UiButton> m_flash;     ///< pressed by its hotkey: drawn pressed for a moment
    double m_flashUntil = 0;
    float m_pointerX = -1, m_pointerY = -1;
    bool m_pointerDown = false;
    bool m_wantsPointer = false;
    bool m_paused = false;
    bool m_settingsAsked = false;
    std::function<HudInput::Role(const UiButton&)> m_role;
    double m_now = 0;
};

}  // namespace carlot
