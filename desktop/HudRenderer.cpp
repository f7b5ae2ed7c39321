#include "desktop/HudRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <tuple>

#include "desktop/BannerTextLayout.h"
#include "desktop/CanvasPlacement.h"
#include "desktop/MinimapView.h"
#include "desktop/RichText.h"
#include "desktop/RichTextLayout.h"
#include "desktop/SliderKeys.h"
#include "platform/core/Engine.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/ui/ScreenBanners.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace carlot {

namespace {

// Element rectangles are given in these units; Draw turns them into window pixels with one scale
// for both axes.
constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;
constexpr float kAtlasSize = 40;  ///< the faces are rasterised once at this size and scaled when drawn
constexpr double kFlashSeconds = 0.12;

// Debian's DejaVu faces first: they cover every character the game writes (Latin, currency, arrows, dashes).
constexpr const char* kRegularFaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
constexpr const char* kBoldFaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};

// Clamps and then rounds each channel, so 0.5 becomes 128. The extra alpha multiplies the colour's
// own opacity and leaves its channels as they are.
ImU32 ToImColor(Color c, float alpha = 1) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color Shade(Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Returns the first path that exists, so the order of the lists is the order of preference. The
// error_code overload reports a failed lookup as not found instead of throwing.
const char* FindFace(const char* const* faces, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (std::error_code ec; std::filesystem::exists(faces[i], ec)) return faces[i];
    return nullptr;
}

// The tags are stripped because HotkeyAssigner picks letters from this text and would otherwise
// take them from the markup too.
std::string ButtonLabel(const UiButton& button) {
    if (const auto* text = button.Owner().GetInChildren<UiText>()) return StripRichText(text->Text);
    return button.Owner().Name;
}

// What a press of a button does, as far as its bindings tell: two buttons that call the same operations with the
// same arguments on the same components do the same thing. Empty for a button with no bindings.
std::string ButtonDoes(const UiButton& button) {
    std::string does;
    for (const auto& b : button.OnClick)
        does += std::to_string(reinterpret_cast<std::uintptr_t>(b.Target.Get())) + ':' + b.Operation + '(' +
                b.Argument + ");";
    return does;
}

// A slider has no label of its own: its text child when it has one, else its object's name.
std::string SliderLabel(const UiSlider& slider) {
    if (const auto* text = slider.Owner().GetInChildren<UiText>()) return StripRichText(text->Text);
    return slider.Owner().Name;
}

bool IsAncestor(const SceneObject* ancestor, const SceneObject* object) {
    for (const SceneObject* p = object; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

void HudRenderer::LoadFonts(Log& log) {
    ImGuiIO& io = ImGui::GetIO();
    // Static because ImGui keeps the pointer and reads the ranges when it builds the atlas, after
    // this function may have returned. The closing 0 ends the list.
    static const ImWchar kRanges[] = {
        0x0020, 0x00FF,  // Latin and Latin-1
        0x0100, 0x017F,  // Latin Extended-A (names of places and people)
        0x2010, 0x205E,  // dashes, quotes, bullets, ellipsis
        0x20A0, 0x20CF,  // currency signs
        0x2190, 0x21FF,  // arrows
        0x2600, 0x26FF,  // symbols (stars, warning)
        0x2713, 0x2718,  // check marks
        0,
    };
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    const char* regular = FindFace(kRegularFaces, std::size(kRegularFaces));
    const char* bold = FindFace(kBoldFaces, std::size(kBoldFaces));
    if (regular) m_regular = io.Fonts->AddFontFromFileTTF(regular, kAtlasSize, &config, kRanges);
    if (bold) m_bold = io.Fonts->AddFontFromFileTTF(bold, kAtlasSize, &config, kRanges);
    if (!m_regular) {
        log.Warning(
            "no DejaVu font found (install fonts-dejavu-core): the HUD uses ImGui's small built-in font, "
            "which shows only plain ASCII");
        ImFontConfig fallback;
        fallback.SizePixels = 13;
        m_regular = io.Fonts->AddFontDefault(&fallback);
    }
    // With no bold face the two pointers are equal, which DrawRichText takes as its sign to
    // thicken bold text by drawing it twice.
    if (!m_bold) m_bold = m_regular;
    io.FontDefault = m_regular;
}

void HudRenderer::Collect(SceneObject& object, int depth, float scale, bool passing) {
    if (!object.ActiveSelf() || !object.Alive()) return;
    auto* element = object.Get<UiElement>();
    passing = passing || (element && element->Enabled() && element->PassesInput);
    auto* minimap = object.Get<MinimapRenderer>();
    // A minimap placed by no UiElement still shows, in its corner.
    bool bareMinimap = !element && minimap && minimap->Enabled();
    if ((element && element->Enabled()) || bareMinimap) {
        Entry e;
        e.Object = &object;
        e.Depth = depth;
        e.Element = element;
        // A cover or dimmer takes the whole window; everything else its place on the canvas.
        if (element && CanvasPlacement::IsCover(*element)) {
            e.X1 = m_windowWidth;
            e.Y1 = m_windowHeight;
        } else {
            const ScreenRect r = element ? element->Rect : MinimapView::RectOf(*minimap);
            e.X0 = m_offsetX + r.x * scale;
            e.Y0 = m_offsetY + r.y * scale;
            e.X1 = e.X0 + std::max(0.0f, r.width) * scale;
            e.Y1 = e.Y0 + std::max(0.0f, r.height) * scale;
        }
        auto enabled = [](auto* c) { return c && c->Enabled() ? c : nullptr; };
        e.Text = enabled(object.Get<UiText>());
        e.Button = enabled(object.Get<UiButton>());
        e.Slider = enabled(object.Get<UiSlider>());
        e.Field = enabled(object.Get<UiInputField>());
        e.Minimap = enabled(object.Get<MinimapRenderer>());
        e.Passes = passing;
        e.Blocks =
            !passing && ((element && element->Background.a > 0.01f) || e.Button || e.Slider || e.Field || e.Minimap);
        m_entries.push_back(e);
    }
    // Siblings draw in their Order, the scene's order among equals.
    std::vector<SceneObject*> children(object.Children().begin(), object.Children().end());
    std::stable_sort(children.begin(), children.end(), [](SceneObject* a, SceneObject* b) {
        auto* ea = a->Get<UiElement>();
        auto* eb = b->Get<UiElement>();
        return (ea ? ea->Order : 0) < (eb ? eb->Order : 0);
    });
    for (SceneObject* child : children) Collect(*child, depth + 1, scale, passing);
}

// Decides which controls the player can use now. A control is offered when it is interactive, has
// an area and its centre is not under a later blocking entry; one that is covered only at an edge
// stays offered. Its own descendants are not counted as covering it, so a background on a button's
// child does not disable the button.
void HudRenderer::MarkOffered() {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        bool interactive = (e.Button && e.Button->Pressable()) || (e.Slider && e.Slider->Interactable) ||
                           (e.Field && e.Field->Interactable);
        if (!interactive || e.X1 <= e.X0 || e.Y1 <= e.Y0) continue;
        float cx = (e.X0 + e.X1) * 0.5f, cy = (e.Y0 + e.Y1) * 0.5f;
        bool covered = false;
        for (std::size_t j = i + 1; j < m_entries.size() && !covered; ++j) {
            const Entry& above = m_entries[j];
            covered = above.Blocks && above.Contains(cx, cy) && !IsAncestor(e.Object, above.Object);
        }
        e.Offered = !covered;
    }
}

void HudRenderer::AssignHotkeys() {
    std::vector<HotkeyAssigner::Candidate> buttons;
    for (const Entry& e : m_entries)
        if (e.Offered && e.Button)
            buttons.push_back({e.Button, ButtonLabel(*e.Button), e.Button->Key.empty() ? '\0' : e.Button->Key[0],
                               ButtonDoes(*e.Button)});
    // Sliders after the buttons: a slider coming on screen never takes the letter a button would have had.
    for (const Entry& e : m_entries)
        if (e.Offered && e.Slider && e.Slider->Interactable) buttons.push_back({e.Slider, SliderLabel(*e.Slider)});
    m_hotkeys.Assign(buttons);
}

// Searches from the top down. The result can be a plain panel or a covered control, so callers
// that act on it check Offered as well. The pointer leads into m_entries and is good only until
// the next Draw rebuilds the list.
const HudRenderer::Entry* HudRenderer::TopmostAt(float x, float y) const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->Blocks && it->Contains(x, y)) return &*it;
    return nullptr;
}

// The UiFocus service holds the field that has the keyboard, so there is no second copy here to
// keep in step. Before the first Draw there is no engine to ask and the answer is null.
UiInputField* HudRenderer::Focused() const {
    return m_engine ? m_engine->Service<UiFocus>().Field() : nullptr;
}

bool HudRenderer::EditingText() const {
    return Focused() != nullptr;
}

bool HudRenderer::SliderSelected() const {
    return m_selected.Get() != nullptr;
}

bool HudRenderer::PointerOverHud(float x, float y) const {
    return TopmostAt(x, y) != nullptr;
}

bool HudRenderer::PanelOver(float x0, float y0, float x1, float y1) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.Element && e.Element->Background.a > 0.01f && e.X0 < x1 && x0 < e.X1 && e.Y0 < y1 && y0 < e.Y1;
    });
}

namespace {

// Looks through the subtree for one enabled element that alone fills the 1280 by 720 canvas at
// 0.999 opacity or more. Several elements that fill it only together do not count. An inactive
// object ends the search of its branch, but a disabled element does not.
bool Opaque(const SceneObject& object) {
    if (!object.ActiveSelf() || !object.Alive()) return false;
    if (const auto* e = object.Get<UiElement>(); e && e->Enabled() && e->Background.a >= 0.999f && e->Rect.x <= 0 &&
                                                 e->Rect.y <= 0 && e->Rect.x + e->Rect.width >= kCanvasWidth &&
                                                 e->Rect.y + e->Rect.height >= kCanvasHeight)
        return true;
    for (const SceneObject* child : object.Children())
        if (Opaque(*child)) return true;
    return false;
}

}  // namespace

bool HudRenderer::CoversTheWorld(const Scene& scene) {
    for (const SceneObject* root : scene.Roots())
        if (Opaque(*root)) return true;
    return false;
}

void HudRenderer::Draw(Engine& engine, float width, float height, const MinimapPainter& paintMinimap) {
    m_engine = &engine;
    m_now = engine.Clock().RealTime;
    m_paused = engine.Clock().TimeScale == 0;
    // The canvas goes into what the ad banners leave of the window: none of them covers a button.
    const ScreenBanners* banners = engine.FindService<ScreenBanners>();
    // A full-screen ad covers the banners as it covers the world: it takes the whole window, and they wait behind it.
    if (banners && CoversTheWorld(engine.ActiveScene())) banners = nullptr;
    const ScreenRect free = banners ? banners->FreeArea(width, height) : ScreenRect{0, 0, width, height};
    const CanvasPlacement placement(width, height, free);
    m_scale = placement.Scale();
    m_offsetX = placement.OffsetX();
    m_offsetY = placement.OffsetY();
    m_windowWidth = width;
    m_windowHeight = height;

    m_entries.clear();
    // Roots draw in their Order too: the ad layer's screen, living on through the loads, comes over each scene's HUD.
    std::vector<SceneObject*> roots = engine.ActiveScene().Roots();
    std::stable_sort(roots.begin(), roots.end(), [](SceneObject* a, SceneObject* b) {
        auto* ea = a->Get<UiElement>();
        auto* eb = b->Get<UiElement>();
        return (ea ? ea->Order : 0) < (eb ? eb->Order : 0);
    });
    for (SceneObject* root : roots) Collect(*root, 0, m_scale, false);
    MarkOffered();
    AssignHotkeys();

    // A text field that went away (hidden, destroyed) loses the keyboard; its edit ends as on leaving it.
    if (UiInputField* field = Focused()) {
        bool shown = std::any_of(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.Field == field && e.Offered; });
        if (!shown) Focus(nullptr);
        PollEditingKeys();
    }
    if (UiSlider* slider = m_selected.Get()) {
        bool shown = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.Slider == slider && e.Offered && slider->Interactable;
        });
        if (!shown) m_selected.Reset();
    }

    m_wantsPointer = m_paused;
    for (const Entry& e : m_entries) {
        if ((e.Slider || e.Field) && e.Offered) m_wantsPointer = true;
        float area = (e.X1 - e.X0) * (e.Y1 - e.Y0);
        if (e.Element && !e.Passes && e.Element->Background.a >= 0.5f &&
            area >= 0.4f * kCanvasWidth * kCanvasHeight * m_scale * m_scale)
            m_wantsPointer = true;
    }

    // The banners go over the HUD and under the first cover or dimmer, which hides them with the rest of the window.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const auto firstCover = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        return e.Element && CanvasPlacement::IsCover(*e.Element);
    });
    for (auto it = m_entries.begin(); it != firstCover; ++it) DrawEntry(list, *it, paintMinimap, m_now);
    if (banners) DrawBanners(list, *banners, std::min(width / kCanvasWidth, height / kCanvasHeight));
    for (auto it = firstCover; it != m_entries.end(); ++it) DrawEntry(list, *it, paintMinimap, m_now);
}

// Each banner's backdrop, then the house ad on it: a coloured strip with the promotion's title and text.
void HudRenderer::DrawBanners(ImDrawList& list, const ScreenBanners& banners, float fit) {
    auto colour = [](Color c) {
        auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    };
    for (const auto& b : banners.Backdrops()) {
        const ImVec2 a{b.Rect.x, b.Rect.y}, z{b.Rect.x + b.Rect.width, b.Rect.y + b.Rect.height};
        list.AddRectFilled(a, z, colour(b.Border));
        const float bw = static_cast<float>(b.BorderWidth);
        list.AddRectFilled({a.x + bw, a.y + bw}, {z.x - bw, z.y - bw}, colour(b.Fill));
        list.AddText(m_bold, static_cast<float>(b.LabelFontSize), {b.Label.x, b.Label.y}, colour(b.LabelColor), "AD");
    }
    for (const auto& b : banners.Banners()) {
        const ImVec2 a{b.Rect.x, b.Rect.y}, z{b.Rect.x + b.Rect.width, b.Rect.y + b.Rect.height};
        list.AddRectFilled(a, z, IM_COL32(28, 92, 160, 255), 3);
        list.AddRect(a, z, IM_COL32(255, 255, 255, 90), 3);
        auto measure = [this](std::string_view text, bool bold, float size) {
            return (bold ? m_bold : m_regular)
                ->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size())
                .x;
        };
        list.PushClipRect(a, z, true);
        for (const auto& line : BannerTextLayout::Lay(b.Rect.width, b.Rect.height, fit, b.Title, b.Text, measure))
            list.AddText(line.Bold ? m_bold : m_regular, line.Size, {a.x + line.X, a.y + line.Y},
                         line.Bold ? IM_COL32(255, 230, 120, 255) : IM_COL32(255, 255, 255, 235), line.Text.c_str());
        list.PopClipRect();
    }
}

void HudRenderer::ApplyInput(Engine& engine) {
    // The queue is moved out first: an action may queue further input while it runs, and that must
    // not change the list being walked. Such additions wait for the next ApplyInput.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& action : pending) engine.Guard("HUD input", action);
}

// Paints one entry from back to front: background, minimap, slider, then the field or the text,
// and a button's key badge last. A text field replaces the entry's own UiText, which then lends it
// only a font size.
void HudRenderer::DrawEntry(ImDrawList& list, const Entry& e, const MinimapPainter& paintMinimap, double time) {
    const float rounding = 4 * m_scale;
    Color background = e.Element ? e.Element->Background : Color{0, 0, 0, 0};
    // Compares addresses, so e has to be an element of m_entries itself; a copy would never count
    // as hovered.
    bool hovered = e.Offered && e.Contains(m_pointerX, m_pointerY) && TopmostAt(m_pointerX, m_pointerY) == &e;
    if (e.Button) {
        // A held button looks pressed only while the pointer is on it, matching PointerUp, which
        // drops the click anywhere else. The flash shows a press made by key, where no pointer is
        // involved.
        bool pressed = (m_pressed.Get() == e.Button && hovered) || (m_flash.Get() == e.Button && time < m_flashUntil);
        if (!e.Button->Pressable())
            background.a *= 0.5f;
        else if (pressed)
            background = Shade(background, 0.75f);
        else if (hovered)
            background = Shade(background, 1.15f);
        if (background.a <= 0.01f && e.Offered) {
            // A button drawn only by its label still shows where it can be pressed.
            list.AddRect({e.X0, e.Y0}, {e.X1, e.Y1}, IM_COL32(255, 255, 255, hovered ? 160 : 70), rounding, 0,
                         std::max(1.0f, 1.5f * m_scale));
        }
    }
    if (background.a > 0.01f)
        list.AddRectFilled({e.X0, e.Y0}, {e.X1, e.Y1}, ToImColor(background), e.Button ? rounding : 0);

    if (e.Minimap && paintMinimap) {
        list.PushClipRect({e.X0, e.Y0}, {e.X1, e.Y1}, true);
        paintMinimap(list, *e.Minimap, e.X0, e.Y0, e.X1, e.Y1);
        list.PopClipRect();
        list.AddRect({e.X0, e.Y0}, {e.X1, e.Y1}, IM_COL32(255, 255, 255, 180), 0, 0, std::max(1.0f, 2 * m_scale));
    }

    if (e.Slider) {
        UiSlider& s = *e.Slider;
        float range = s.MaxValue - s.MinValue;
        // An empty or reversed range puts the handle at the left end and avoids dividing by zero.
        // A value of 20 in the range 0 to 80 gives 0.25.
        float t = range > 0 ? std::clamp((s.Value - s.MinValue) / range, 0.0f, 1.0f) : 0;
        float cy = (e.Y0 + e.Y1) * 0.5f, half = std::max(2.0f, (e.Y1 - e.Y0) * 0.15f);
        float handleX = e.X0 + t * (e.X1 - e.X0);
        float alpha = s.Interactable ? 1.0f : 0.5f;
        list.AddRectFilled({e.X0, cy - half}, {e.X1, cy + half}, IM_COL32(60, 60, 70, static_cast<int>(220 * alpha)),
                           half);
        list.AddRectFilled({e.X0, cy - half}, {handleX, cy + half},
                           IM_COL32(80, 170, 255, static_cast<int>(255 * alpha)), half);
        bool selected = m_selected.Get() == &s;
        if (selected)
            list.AddRect({e.X0 - 3 * m_scale, e.Y0}, {e.X1 + 3 * m_scale, e.Y1}, IM_COL32(255, 230, 120, 220), rounding,
                         0, std::max(1.0f, 1.5f * m_scale));
        list.AddCircleFilled(
            {handleX, cy}, std::max(4.0f, (e.Y1 - e.Y0) * 0.35f),
            hovered || m_dragged.Get() == &s || selected ? IM_COL32(255, 255, 255, 255) : IM_COL32(225, 225, 230, 255));
        if (e.Offered && s.Interactable)
            if (char key = m_hotkeys.KeyOf(&s); key != '\0') DrawHotkey(list, e, key, true, selected);
    }

    if (e.Field) {
        UiInputField& f = *e.Field;
        bool focused = Focused() == &f;
        if (background.a <= 0.01f)
            list.AddRectFilled({e.X0, e.Y0}, {e.X1, e.Y1}, IM_COL32(250, 250, 250, 235), rounding);
        list.AddRect({e.X0, e.Y0}, {e.X1, e.Y1}, focused ? IM_COL32(80, 170, 255, 255) : IM_COL32(120, 120, 130, 200),
                     rounding, 0, std::max(1.0f, (focused ? 2.0f : 1.0f) * m_scale));
        float size = (e.Text ? e.Text->FontSize : 24) * m_scale;
        size = std::min(size, (e.Y1 - e.Y0) * 0.8f);
        bool empty = f.Text.empty();
        std::string shown = empty ? f.Placeholder : f.Text;
        ImU32 color = empty ? IM_COL32(130, 130, 140, 255) : IM_COL32(20, 20, 25, 255);
        float pad = 8 * m_scale;
        float ty = (e.Y0 + e.Y1 - size) * 0.5f;
        // Measures the first chars bytes of the text. Caret positions are byte offsets, which
        // equal character counts for the plain ASCII that TextTyped lets through.
        auto widthOf = [&](int chars) {
            const char* text = f.Text.c_str();
            return m_regular->CalcTextSizeA(size, FLT_MAX, 0, text, text + chars).x;
        };
        list.PushClipRect({e.X0 + 2, e.Y0}, {e.X1 - 2, e.Y1}, true);
        if (focused && f.HasSelection()) {
            // The anchor may lie on either side of the caret, depending on which way the selection
            // was made.
            int from = std::min(f.Caret(), f.SelectionAnchor()), to = std::max(f.Caret(), f.SelectionAnchor());
            list.AddRectFilled({e.X0 + pad + widthOf(from), ty}, {e.X0 + pad + widthOf(to), ty + size},
                               IM_COL32(120, 180, 255, 150));
        }
        list.AddText(m_regular, size, {e.X0 + pad, ty}, color, shown.c_str());
        // The caret blinks once a second and is visible for the first 0.6 of it.
        if (focused && std::fmod(time, 1.0) < 0.6) {
            float caret = e.X0 + pad + (empty ? 0 : widthOf(f.Caret()));
            list.AddLine({caret + 1, ty}, {caret + 1, ty + size}, IM_COL32(20, 20, 25, 255), std::max(1.0f, m_scale));
        }
        list.PopClipRect();
    } else if (e.Text) {
        float alpha = e.Button && !e.Button->Interactable ? 0.5f : 1.0f;
        float pad = 4 * m_scale;
        // A button's label keeps clear of its key's badge: it is laid out in what the badge leaves.
        float right = e.X1 - pad;
        if (char key = e.Button && e.Offered ? m_hotkeys.KeyOf(e.Button) : '\0'; key != '\0')
            right = BadgeOf(e, key).first.x - pad;
        // The lower bound keeps the text at least one pixel of width when the badge fills a narrow
        // button.
        DrawRichText(list, *e.Text, e.X0 + pad, e.Y0, std::max(e.X0 + pad + 1, right), e.Y1, alpha);
    }

    if (e.Button && e.Offered)
        if (char key = m_hotkeys.KeyOf(e.Button); key != '\0') DrawHotkey(list, e, key, false, false);
}

// A button's badge stands at its right end, centred in its height.
std::pair<ImVec2, ImVec2> HudRenderer::BadgeOf(const Entry& e, char key) const {
    // Follows the canvas scale within readable limits: a scale of 1.5 gives 22.5, while 0.5 would
    // give 7.5 and is raised to 10.
    float size = std::clamp(15 * m_scale, 10.0f, 28.0f);
    const char label[2] = {key, '\0'};
    ImVec2 textSize = m_bold->CalcTextSizeA(size, FLT_MAX, 0, label);
    float pad = 3 * m_scale;
    float cy = (e.Y0 + e.Y1) * 0.5f;
    ImVec2 max{e.X1 - 2 * pad, cy + textSize.y * 0.5f + pad};
    ImVec2 min{max.x - textSize.x - 4 * pad, cy - textSize.y * 0.5f - pad};
    return {min, max};
}

// A button's key sits at its right end, where its label leaves room; a slider's just past its right end, where the
// handle never covers it, with the arrows that move it once it is selected.
void HudRenderer::DrawHotkey(ImDrawList& list, const Entry& e, char key, bool outside, bool selected) {
    float size = std::clamp(15 * m_scale, 10.0f, 28.0f);
    std::string label(1, key);
    // The escapes are the left and right arrows in UTF-8, which the 0x2190 range in LoadFonts puts
    // in the atlas.
    if (outside) label += selected ? "  \xE2\x86\x90 \xE2\x86\x92" : "";
    ImVec2 textSize = m_bold->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
    float pad = 3 * m_scale;
    ImVec2 min, max;
    if (outside) {
        float cy = (e.Y0 + e.Y1) * 0.5f;
        min = {e.X1 + 4 * pad, cy - textSize.y * 0.5f - pad};
        max = {min.x + textSize.x + 4 * pad, cy + textSize.y * 0.5f + pad};
    } else {
        std::tie(min, max) = BadgeOf(e, key);
    }
    list.AddRectFilled(min, max, selected ? IM_COL32(70, 60, 20, 230) : IM_COL32(20, 20, 30, 200), 3 * m_scale);
    list.AddText(m_bold, size, {min.x + 2 * pad, min.y + pad}, IM_COL32(255, 230, 120, 255), label.c_str());
}

void HudRenderer::DrawRichText(ImDrawList& list, const UiText& text, float x0, float y0, float x1, float y1,
                               float alpha) {
    if (text.Text.empty()) return;
    float size = std::max(1.0f, text.FontSize * m_scale);
    auto runs = ParseRichText(text.Text, text.TextColor);
    // Layout has to measure with the same face and size as the drawing below, or the pieces would
    // overlap or leave gaps. The end pointer is passed because a string_view need not end in a
    // zero.
    MeasureText measure = [&](std::string_view s, bool bold) {
        const ImFont* font = bold ? m_bold : m_regular;
        return font->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
    };
    auto lines = LayoutRichText(runs, std::max(1.0f, x1 - x0), measure);
    float lineHeight = size * 1.15f;
    // Centres the block of lines in the box. At size 20 a line is 23 high, so two lines in a box
    // of 100 start 27 below its top. Text taller than the box runs out equally at both ends, as
    // nothing is clipped here.
    float y = (y0 + y1 - lineHeight * static_cast<float>(lines.size())) * 0.5f;
    for (const auto& line : lines) {
        float x = x0;
        if (text.Alignment == UiText::Align::Center) x = (x0 + x1 - line.Width) * 0.5f;
        if (text.Alignment == UiText::Align::Right) x = x1 - line.Width;
        for (const auto& piece : line.Pieces) {
            ImFont* font = piece.Bold ? m_bold : m_regular;
            ImU32 color = ToImColor(piece.TextColor, alpha);
            // A soft shadow keeps light text readable over a bright sky.
            list.AddText(font, size, {x + piece.X + m_scale, y + 1.15f * m_scale}, IM_COL32(0, 0, 0, 90 * alpha),
                         piece.Text.c_str());
            list.AddText(font, size, {x + piece.X, y + (lineHeight - size) * 0.5f}, color, piece.Text.c_str());
            // Stands in for a missing bold face: the same glyphs again, one pixel to the right.
            if (piece.Bold && m_bold == m_regular)
                list.AddText(font, size, {x + piece.X + 1, y + (lineHeight - size) * 0.5f}, color, piece.Text.c_str());
        }
        y += lineHeight;
    }
}

void HudRenderer::PointerMoved(float x, float y) {
    m_pointerX = x;
    m_pointerY = y;
    // A drag goes on when the pointer leaves the slider, since the slider is found by identity and
    // not by position; past either end the value stops at its limit.
    if (UiSlider* slider = m_dragged.Get()) {
        for (const Entry& e : m_entries)
            if (e.Slider == slider) SetSliderFromPointer(*slider, x, e.X0, e.X1);
    }
}

void HudRenderer::PointerDown(float x, float y) {
    PointerMoved(x, y);
    m_pointerDown = true;
    const Entry* hit = TopmostAt(x, y);
    // A press anywhere but on an offered field ends the editing, including a press outside the
    // HUD.
    if (!hit || !hit->Field || !hit->Offered) Focus(nullptr);
    if (!hit || !hit->Offered) return;
    // Only remembers the button; the click is decided in PointerUp.
    if (hit->Button && hit->Button->Interactable) m_pressed = hit->Button->SelfAs<UiButton>();
    if (hit->Slider && hit->Slider->Interactable) {
        m_dragged = hit->Slider->SelfAs<UiSlider>();
        // The selection outlives the drag, so StepPressed can go on moving this slider after the
        // pointer is let go. Pressing something else leaves it selected, unless that is another
        // slider.
        m_selected = m_dragged;
        SetSliderFromPointer(*hit->Slider, x, hit->X0, hit->X1);
    }
    if (hit->Field && hit->Field->Interactable) Focus(hit->Field);
}

void HudRenderer::PointerUp(float x, float y) {
    // Runs before the drag is dropped, so the slider still gets a value for the point where it was
    // let go.
    PointerMoved(x, y);
    m_pointerDown = false;
    m_dragged.Reset();
    UiButton* pressed = m_pressed.Get();
    m_pressed.Reset();
    const Entry* hit = TopmostAt(x, y);
    // A press counts when it is let go over the same button, as players expect from touch screens.
    if (pressed && hit && hit->Button == pressed && hit->Offered) Click(*pressed);
}

void HudRenderer::Click(UiButton& button) {
    m_pending.push_back([this, target = button.SelfAs<UiButton>()] {
        UiButton* b = target.Get();
        if (!b) return;
        // Asked before the click, which may destroy the button (a closing panel); it counts once it did something.
        const bool opensSettings = RoleOf(*b) == HudInput::Role::OpenSettings;
        if (b->Click() && opensSettings) m_settingsAsked = true;
    });
}

// The keyboard changes hands at once, so the keys that follow go where the player now looks; the edit that this
// ends runs game code, and waits with the other input.
void HudRenderer::Focus(UiInputField* field) {
    if (!m_engine) return;
    auto& focus = m_engine->Service<UiFocus>();
    UiInputField* previous = focus.Field();
    // Pressing again in the field that already has the keyboard does not end its edit.
    if (previous == field) return;
    if (field)
        focus.Give(*field, false);
    else
        focus.Release(false);
    if (previous) {
        // Names the previous field itself instead of going through Edit: by the time this runs,
        // the keyboard already belongs to the new field or to none.
        m_pending.push_back([target = previous->SelfAs<UiInputField>()] {
            if (UiInputField* f = target.Get()) f->EndEdit();
        });
    }
}

// Edits go to the field that has the keyboard when they run.
void HudRenderer::Edit(std::function<void(UiInputField&)> edit) {
    // The field is looked up when the action runs, so an edit is dropped if no field has the
    // keyboard by then.
    m_pending.push_back([this, edit = std::move(edit)] {
        if (UiInputField* f = Focused()) edit(*f);
    });
}

// Delete, Home and End reach the HUD only through ImGui's view of the keyboard.
void HudRenderer::PollEditingKeys() {
    const ImGuiIO& io = ImGui::GetIO();
    // Read now and captured, since Shift may have been let go before the queued action runs.
    bool shift = io.KeyShift;
    // IsKeyPressed also reports ImGui's key repeat, so holding the key goes on deleting.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete))) Edit([](UiInputField& f) { f.Delete(); });
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Home)))
        Edit([shift](UiInputField& f) { f.MoveCaretTo(0, shift); });
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_End)))
        Edit([shift](UiInputField& f) { f.MoveCaretTo(static_cast<int>(f.Text.size()), shift); });
}

void HudRenderer::SetSliderFromPointer(UiSlider& slider, float x, float x0, float x1) {
    if (x1 <= x0) return;
    // With the slider from 100 to 300, a pointer at 150 gives 0.25, which is 20 in a range of 0 to
    // 80. The value is settled here, and the queued action only stores it if the slider is still
    // there and interactable.
    float t = std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f);
    float value = slider.MinValue + t * (slider.MaxValue - slider.MinValue);
    m_pending.push_back([target = slider.SelfAs<UiSlider>(), value] {
        if (UiSlider* s = target.Get(); s && s->Interactable) s->SetValue(value);
    });
}

// Returns true whenever a field has the keyboard, even if every character was left out, so the
// caller can tell the text was meant for the HUD.
bool HudRenderer::TextTyped(std::string_view utf8) {
    if (!EditingText()) return false;
    // The game's fields take plain characters (prices, names); other characters are left out.
    for (char c : utf8) {
        // Works byte by byte: an accented letter is two or more bytes in UTF-8, each above 0x7e,
        // so it disappears whole and leaves no half character.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) continue;
        Edit([c](UiInputField& f) { f.TypeCharacter(c); });
    }
    return true;
}

// Pasted text passes the same filter as typed text, so its line breaks and tabs are dropped too.
bool HudRenderer::PasteText(std::string_view text) {
    return TextTyped(text);
}

bool HudRenderer::BackspacePressed() {
    if (!EditingText()) return false;
    Edit([](UiInputField& f) { f.Backspace(); });
    return true;
}

// Enter confirms: the edit ends and the field's confirm button is pressed.
bool HudRenderer::EnterPressed() {
    if (!EditingText()) return false;
    Edit([](UiInputField& f) { f.Submit(); });
    return true;
}

HudInput::Role HudRenderer::RoleOf(const UiButton& button) const {
    return m_role ? m_role(button) : HudInput::Role::Other;
}

HudInput::State HudRenderer::InputState() const {
    HudInput::State hud;
    hud.EditingText = EditingText();
    hud.SliderSelected = m_selected.Get() != nullptr;
    hud.Paused = m_paused;
    for (const Entry& e : m_entries) {
        if (!e.Offered) continue;
        if (e.Button)
            hud.Controls.push_back({e.Button, false, e.Button->Interactable, static_cast<bool>(e.Button->Closes),
                                    RoleOf(*e.Button), m_hotkeys.KeyOf(e.Button)});
        else if (e.Slider)
            hud.Controls.push_back(
                {e.Slider, true, e.Slider->Interactable, false, HudInput::Role::Other, m_hotkeys.KeyOf(e.Slider)});
    }
    return hud;
}

// Carries out what HudInput decided; true when the key was the HUD's. A button pressed by the key it shows is drawn
// pressed for a moment.
bool HudRenderer::Carry(const HudInput::Outcome& outcome, bool flash) {
    if (outcome.ReleaseSlider) m_selected.Reset();
    switch (outcome.What) {
        case HudInput::Act::Nothing:
            break;
        case HudInput::Act::Press:
            for (const Entry& e : m_entries)
                if (e.Button == outcome.Target) {
                    if (flash) {
                        m_flash = e.Button->SelfAs<UiButton>();
                        m_flashUntil = m_now + kFlashSeconds;
                    }
                    Click(*e.Button);
                    break;
                }
            break;
        case HudInput::Act::Select:
            for (const Entry& e : m_entries)
                if (e.Slider == outcome.Target) {
                    m_selected = e.Slider->SelfAs<UiSlider>();
                    break;
                }
            break;
        case HudInput::Act::StepSlider:
            break;
        case HudInput::Act::CancelEdit:
            Edit([](UiInputField& f) { f.Cancel(); });
            break;
        case HudInput::Act::SelectAllText:
            Edit([](UiInputField& f) { f.SelectAll(); });
            break;
        case HudInput::Act::MoveCaret:
            break;
    }
    return outcome.Used;
}

bool HudRenderer::KeyPressed(char hotkey) {
    return Carry(HudInput::Hotkey(InputState(), hotkey, ImGui::GetIO().KeyCtrl), true);
}

bool HudRenderer::StepPressed(int direction) {
    const HudInput::Outcome outcome = HudInput::Step(InputState());
    if (outcome.What == HudInput::Act::MoveCaret) {
        bool shift = ImGui::GetIO().KeyShift;
        Edit([direction, shift](UiInputField& f) { f.MoveCaret(direction, shift); });
    } else if (outcome.What == HudInput::Act::StepSlider) {
        // The value is read when the step runs, so several presses within one frame each count.
        m_pending.push_back([target = m_selected, direction] {
            if (UiSlider* s = target.Get(); s && s->Interactable)
                s->SetValue(SliderKeys::Stepped(s->Value, s->MinValue, s->MaxValue, direction));
        });
    }
    return outcome.Used;
}

bool HudRenderer::EscapePressed() {
    return Carry(HudInput::Escape(InputState()), false);
}

}  // namespace carlot
