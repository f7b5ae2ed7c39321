#include "desktop/DesktopApp.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <iostream>
#include <memory>
#include <utility>

#include "desktop/AudioOutput.h"
#include "desktop/DesktopHooks.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopSettings.h"
#include "desktop/DriverGraphicsMemory.h"
#include "desktop/FrameInputFeed.h"
#include "desktop/FrameProbe.h"
#include "desktop/FrameStatsProbe.h"
#include "desktop/Gl.h"
#include "desktop/HudRenderer.h"
#include "desktop/HudScaler.h"
#include "desktop/MinimapView.h"
#include "desktop/NoticePanel.h"
#include "desktop/OffscreenTarget.h"
#include "desktop/PlayerInput.h"
#include "desktop/RenderBenchProbe.h"
#include "desktop/SceneRenderer.h"
#include "desktop/ScreenshotProbe.h"
#include "desktop/SettingsPanel.h"
#include "desktop/Speedometer.h"
#include "desktop/Window.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "platform/core/Notices.h"
#include "platform/services/DeviceInfo.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiButton.h"
#include "platform/visuals/Camera.h"

namespace carlot {

namespace {

constexpr float kLongestFrame = 0.25f;  ///< a stall (a dragged window) is not played as lost time
constexpr int kWindowWidth = 1280, kWindowHeight = 720;
constexpr double kHintSeconds = 8;
using Phase = FrameStatsAroundCovers::Frame;

// The player's field of view on the screen's camera, for one drawing, when the scene left it at the default: a
// camera the scene gave its own view (a close-up) keeps it. The game never sees the change.
class FieldOfViewOverride {
public:
    FieldOfViewOverride(Camera* camera, float degrees) {
        if (camera && camera->FieldOfView == DesktopSettings::kDefaultFieldOfView) {
            m_camera = camera;
            camera->FieldOfView = degrees;
        }
    }
    ~FieldOfViewOverride() {
        if (m_camera) m_camera->FieldOfView = DesktopSettings::kDefaultFieldOfView;
    }
    FieldOfViewOverride(const FieldOfViewOverride&) = delete;
    FieldOfViewOverride& operator=(const FieldOfViewOverride&) = delete;

private:
    Camera* m_camera = nullptr;
};

// The renderer's side of the player's choices of picture quality; a machine short of memory goes without shadows
// and smoothed edges.
SceneRenderer::Quality QualityOf(const DesktopSettings& settings, bool shortOfMemory) {
    SceneRenderer::Quality quality;
    switch (settings.Shadows) {
        case DesktopSettings::ShadowQuality::Off:
            quality.ShadowMapSize = 0;
            break;
        case DesktopSettings::ShadowQuality::Low:
            quality.ShadowMapSize = 1024;
            quality.ShadowTaps = 1;
            quality.ShadowDistance = 80;
            break;
        case DesktopSettings::ShadowQuality::High:
            quality.ShadowMapSize = 2048;
            quality.ShadowTaps = 4;
            quality.ShadowDistance = 120;
            break;
    }
    quality.Samples = settings.Multisampling;
    if (shortOfMemory) {
        quality.ShadowMapSize = 0;
        quality.Samples = 1;
    }
    return quality;
}

// Owns everything the window needs for one run, in the order it is made and ended.
class DesktopApp {
public:
    DesktopApp(Engine& engine, const DesktopOptions& options, const DesktopHooks& hooks);
    ~DesktopApp();
    int Run();

private:
    std::string Start();
    void TakeInput(float realSeconds);
    void PollEvents();
    void HandleKey(const SDL_KeyboardEvent& key);
    bool HandlePlayerKey(const SDL_KeyboardEvent& key);
    void FeedFrameInput(const SDL_Event& event);
    void UpdatePointerCapture();
    UiButton* RecoverButton();
    void ApplySettings(bool save);
    void ApplySettingsPanel();
    void RenderFrame();
    void DrawOverlays(float fit);
    void KeepFrameRate(std::uint64_t frameBegin);
    bool Scripted() const { return m_probe->Scripted(); }
    bool Offscreen() const { return m_probe->Offscreen(); }

    Engine& m_engine;
    const DesktopOptions& m_options;
    const DesktopHooks& m_hooks;
    bool m_sdlStarted = false;
    bool m_imguiStarted = false;
    Window m_window;
    OffscreenTarget m_offscreen;  ///< declared after the window: deleted while its context still exists
    unsigned m_target = 0;        ///< the framebuffer the frame is drawn into: 0 is the window's
    SceneRenderer m_renderer;
    MinimapView m_minimap;
    HudRenderer m_hud;
    NoticePanel m_notices;
    PlayerInput m_input;
    AudioOutput m_audio;
    DesktopSettings m_settings;
    DesktopSettings m_saved;  ///< as the store has them
    SettingsPanel m_settingsPanel;
    bool m_recoverPressed = false;
    bool m_quit = false;
    bool m_focused = true;
    bool m_walkerOn = false;
    bool m_captured = false;
    bool m_pointerFreed = false;  ///< Esc gave the mouse back while walking
    bool m_textInput = false;
    bool m_vsync = false;       ///< the screen is synced
    bool m_vsyncAsked = false;  ///< what was last asked of the window
    double m_hintFrom = -1;     ///< real time the start hint came up; below 0 before it has
    bool m_lightened = false;   ///< the picture went without shadows and smoothing for a machine short of memory
    std::unique_ptr<FrameProbe> m_probe;
};

// The one probe the options ask for: the render bench, the frame times (which take a screenshot too when asked),
// a screenshot, or none.
std::unique_ptr<FrameProbe> ProbeFor(const DesktopOptions& options, const FrameProbe::Subject& subject) {
    if (options.RenderBench) return std::make_unique<RenderBenchProbe>(subject, *options.RenderBench);
    if (options.FrameStats)
        return std::make_unique<FrameStatsProbe>(subject, *options.FrameStats, options.FramePhases, options.Screenshot);
    if (options.Screenshot) return std::make_unique<ScreenshotProbe>(subject, options.Frames, options.Screenshot);
    return std::make_unique<FrameProbe>(options.Frames);
}

DesktopApp::DesktopApp(Engine& engine, const DesktopOptions& options, const DesktopHooks& hooks)
    : m_engine(engine), m_options(options), m_hooks(hooks), m_audio(engine.Logger()) {
    m_probe = ProbeFor(options, {engine, m_window, m_settings, [this] { RenderFrame(); }, kWindowWidth, kWindowHeight});
    m_hud.SetButtonRole(hooks.ButtonRole);
}

DesktopApp::~DesktopApp() {
    if (m_imguiStarted) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
}

std::string DesktopApp::Start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        return std::string("cannot start SDL: ") + SDL_GetError() +
               " (is there a display? try xvfb-run, or --headless)";
    m_sdlStarted = true;
    if (auto error = m_window.Open("Carlot", kWindowWidth, kWindowHeight, Offscreen()); !error.empty()) return error;
    m_settings = m_saved = DesktopSettings::Load(m_engine.Prefs(), m_hooks.SettingKeys, m_engine.Logger());
    // Screenshots, frame statistics and the render bench run as tests do: in the window's own size, unsynced.
    m_vsyncAsked = m_settings.Vsync && !Scripted();
    m_vsync = m_window.SetVsync(m_vsyncAsked);
    if (Offscreen()) {
        if (auto error = m_offscreen.Create(kWindowWidth, kWindowHeight); !error.empty()) return error;
        m_target = m_offscreen.Framebuffer();
    }
    if (m_settings.Fullscreen && !Scripted()) m_window.ToggleFullscreen();
    m_settings.ApplyTo(m_engine.Service<AudioMixer>());
    if (auto error = m_renderer.Init(); !error.empty()) return "the GPU refused the renderer's shaders: " + error;
    m_renderer.SetQuality(QualityOf(m_settings, m_engine.Service<DeviceInfo>().ShortOfMemory()));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the window keeps no files of its own besides the preferences
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    m_hud.LoadFonts(m_engine.Logger());
    ImGui_ImplSDL2_InitForOpenGL(m_window.Handle(), m_window.Context());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    m_imguiStarted = true;
    SDL_StopTextInput();  // typed text is taken only while a HUD text field has the keyboard

    m_input.OpenFirstController();
    if (!Scripted() && !m_audio.Open())
        m_engine.Service<Notices>().Post("The game runs without sound this time: " + m_audio.Problem() + ".");
    m_engine.Logger().Info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                           " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (auto megabytes = DriverGraphicsMemory()) m_engine.Service<DeviceInfo>().SetGraphicsMemorySize(megabytes);
    return {};
}

void DesktopApp::HandleKey(const SDL_KeyboardEvent& key) {
    SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F11 && !m_settingsPanel.Capturing()) {
        m_window.ToggleFullscreen();
        m_settings.Fullscreen = m_window.Fullscreen();
        ApplySettings(true);
        return;
    }
    // The settings panel takes every key while it is open: ImGui moves through it, Esc closes it.
    if (m_settingsPanel.IsOpen()) {
        if (!key.repeat) m_settingsPanel.KeyPressed(key.keysym.scancode, m_settings);
        return;
    }
    if (HandlePlayerKey(key)) return;
    bool imguiKeys = ImGui::GetIO().WantCaptureKeyboard;
    switch (code) {
        case SDLK_ESCAPE:
            // Not the pause key (the player gave pause other keys): Esc still leaves a text field or frees the mouse.
            if (m_hud.EditingText())
                m_hud.EscapePressed();
            else if (m_captured)
                m_pointerFreed = true;
            return;
        case SDLK_BACKSPACE:
            m_hud.BackspacePressed();
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Outside a text field Enter is the key of a notice's Close.
            if (!m_hud.EnterPressed() && !key.repeat) NoticePanel::ClosePressed(m_engine.Service<Notices>());
            return;
        // Held down, these repeat: the selected slider keeps moving.
        case SDLK_LEFT:
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            if (!imguiKeys) m_hud.StepPressed(-1);
            return;
        case SDLK_RIGHT:
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            if (!imguiKeys) m_hud.StepPressed(1);
            return;
        default:
            break;
    }
    if (code == SDLK_v && (key.keysym.mod & KMOD_CTRL) && m_hud.EditingText()) {
        if (char* clip = SDL_GetClipboardText()) {
            m_hud.PasteText(clip);
            SDL_free(clip);
        }
        return;
    }
    if (key.repeat || imguiKeys) return;
    // A key the player moves with does not also press the HUD button that shows it.
    for (PlayerAction moving :
         {PlayerAction::WalkForward, PlayerAction::WalkBack, PlayerAction::WalkLeft, PlayerAction::WalkRight,
          PlayerAction::Run, PlayerAction::Throttle, PlayerAction::BrakeReverse, PlayerAction::SteerLeft,
          PlayerAction::SteerRight, PlayerAction::HandBrake})
        if (m_settings.Keys.Is(moving, key.keysym.scancode) && !m_hud.EditingText()) return;
    char c = '\0';
    if (code >= SDLK_a && code <= SDLK_z) c = static_cast<char>(std::toupper(static_cast<int>(code)));
    if (code >= SDLK_0 && code <= SDLK_9) c = static_cast<char>(code);
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) c = static_cast<char>('1' + (code - SDLK_KP_1));
    if (code == SDLK_KP_0) c = '0';
    if (c != '\0') m_hud.KeyPressed(c);
}

// The pause and recover keys, as the player bound them. While a text field has the keyboard only Esc acts (it
// leaves the field); other keys are typed. A bound letter with nothing to do now (no pause button, no car to
// recover) is left to the HUD button that shows it.
bool DesktopApp::HandlePlayerKey(const SDL_KeyboardEvent& key) {
    const int scancode = key.keysym.scancode;
    const bool esc = key.keysym.sym == SDLK_ESCAPE;
    const bool pause = m_settings.Keys.Is(PlayerAction::Pause, scancode);
    const bool recover = m_settings.Keys.Is(PlayerAction::RecoverCar, scancode);
    if (!pause && !recover) return false;
    if (m_hud.EditingText()) {
        if (esc) m_hud.EscapePressed();
        return esc;
    }
    if (key.repeat) return true;  // held down, it pauses once
    if (pause) {
        // The pause menu when the HUD offers one; otherwise Esc hands the mouse back until the next click.
        if (m_hud.EscapePressed()) return true;
        if (esc) {
            if (m_captured) m_pointerFreed = true;
            return true;
        }
    }
    if (recover && RecoverButton()) {
        m_recoverPressed = true;
        return true;
    }
    return false;
}

void DesktopApp::PollEvents() {
    SDL_Event event;
    ImGuiIO& io = ImGui::GetIO();
    while (SDL_PollEvent(&event)) {
        // While the settings panel waits for a key, that key is the player's new binding, not ImGui's.
        const bool keyEvent = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
        if (!(keyEvent && m_settingsPanel.Capturing())) ImGui_ImplSDL2_ProcessEvent(&event);
        m_input.HandleEvent(event, m_captured);
        const bool hudInput = !m_settingsPanel.IsOpen();
        FeedFrameInput(event);
        switch (event.type) {
            case SDL_QUIT:
                m_quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !m_focused) {
                    m_focused = true;
                    m_engine.SetFocus(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_focused) {
                    m_focused = false;
                    m_input.ReleaseAll();
                    m_engine.Service<FrameInput>().ReleaseAll();
                    m_engine.SetFocus(false);
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    m_quit = true;
                }
                break;
            case SDL_KEYDOWN:
                HandleKey(event.key);
                break;
            case SDL_TEXTINPUT:
                if (hudInput && !io.WantCaptureKeyboard) m_hud.TextTyped(event.text.text);
                break;
            case SDL_MOUSEMOTION:
                if (hudInput && !m_captured)
                    m_hud.PointerMoved(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (hudInput && !m_captured && !io.WantCaptureMouse && event.button.button == SDL_BUTTON_LEFT) {
                    auto x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
                    if (!m_hud.PointerOverHud(x, y)) m_pointerFreed = false;  // a click on the world takes it again
                    m_hud.PointerDown(x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (hudInput && !m_captured && event.button.button == SDL_BUTTON_LEFT)
                    m_hud.PointerUp(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                break;
            default:
                break;
        }
    }
    if (m_input.StartPressed()) {
        if (m_settingsPanel.IsOpen())
            m_settingsPanel.Close();
        else
            m_hud.EscapePressed();
    }
}

// Before the HUD has seen the event: a press over the HUD is the HUD's, one over the world the game's.
void DesktopApp::FeedFrameInput(const SDL_Event& event) {
    ImGuiIO& io = ImGui::GetIO();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) x = event.button.x, y = event.button.y;
    FrameInputFeed::HudTakes hud;
    // While the settings panel is open, nothing of the player's reaches the scene.
    const bool settings = m_settingsPanel.IsOpen();
    hud.pointer = settings || io.WantCaptureMouse || m_hud.PointerOverHud(static_cast<float>(x), static_cast<float>(y));
    hud.keyboard = settings || io.WantCaptureKeyboard || m_hud.EditingText();
    hud.sideArrows = m_hud.SliderSelected();
    FrameInputFeed::HandleEvent(event, m_engine.Service<FrameInput>(), hud);
}

void DesktopApp::UpdatePointerCapture() {
    // The mouse looks around while the player walks and nothing on screen wants the pointer; holding the free-mouse
    // key (Alt) frees it. A notice keeps the pointer free until the player has closed it.
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    bool freeKey = m_settings.Keys.Held(PlayerAction::FreePointer, {held, static_cast<std::size_t>(count)});
    bool want = !Scripted() && m_focused && m_walkerOn && !m_hud.WantsPointer() && !m_hud.EditingText() &&
                !m_settingsPanel.IsOpen() && !freeKey && !m_pointerFreed && m_engine.Service<Notices>().Shown().empty();
    if (want != m_captured) {
        m_captured = want;
        SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
    }
    bool typing = m_hud.EditingText();
    if (typing != m_textInput) {
        m_textInput = typing;
        if (typing)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

// The HUD's recover button while it is on screen and can be pressed.
UiButton* DesktopApp::RecoverButton() {
    if (!m_hooks.ButtonRole) return nullptr;
    for (UiButton* button : m_engine.ActiveScene().FindComponents<UiButton>())
        if (button->Enabled() && button->Interactable && m_hooks.ButtonRole(*button) == HudInput::Role::RecoverCar)
            return button;
    return nullptr;
}

void DesktopApp::ApplySettings(bool save) {
    m_settings.Clamp();
    m_settings.ApplyTo(m_engine.Service<AudioMixer>());
    m_renderer.SetQuality(QualityOf(m_settings, m_engine.Service<DeviceInfo>().ShortOfMemory()));
    if (!Scripted()) {
        if (m_settings.Fullscreen != m_window.Fullscreen()) m_window.ToggleFullscreen();
        if (m_settings.Vsync != m_vsyncAsked) {
            m_vsyncAsked = m_settings.Vsync;
            m_vsync = m_window.SetVsync(m_vsyncAsked);
        }
    }
    if (save) {
        m_settings.Save(m_engine.Prefs(), m_hooks.SettingKeys);
        m_saved = m_settings;
    }
}

void DesktopApp::DrawOverlays(float fit) {
    if (Scripted() || m_settingsPanel.IsOpen()) return;
    Speedometer::Draw(*ImGui::GetBackgroundDrawList(), m_engine.ActiveScene(), ImGui::GetFont(),
                      fit * m_settings.UiScale);
    // The hint is about pausing: it comes with the first scene that has a pause panel (the play scene, not the logo
    // or the main menu) and stays for its seconds, counted from when it is first read. Under the cash box, the rank
    // and the first-step guide, clear of the notices at the top and the HUD's own hints at the bottom; over the HUD,
    // under the panels.
    if (m_hintFrom < 0 && (!m_hooks.HasPauseMenu || !m_hooks.HasPauseMenu(m_engine.ActiveScene()))) return;
    if (m_hintFrom >= 0 && m_engine.Clock().RealTime - m_hintFrom >= kHintSeconds) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    float scale = fit * m_settings.UiScale;
    auto firstKey = [&](PlayerAction action) {
        for (int key : m_settings.Keys.Of(action))
            if (key != keys::kNone) return KeyName(key);
        return std::string();
    };
    std::string hint = firstKey(PlayerAction::Pause) + ": pause and settings  \xC2\xB7  F11: fullscreen";
    if (std::string free = firstKey(PlayerAction::FreePointer); !free.empty())
        hint += "  \xC2\xB7  hold " + free + " to free the mouse";
    ImVec2 at{20 * scale, 176 * scale};
    float size = std::max(13.0f, 16 * scale);
    // A panel over that corner (the welcome, a card) would cut the line in two: it waits behind it, unread.
    ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, hint.c_str());
    if (m_hud.PanelOver(at.x, at.y, at.x + extent.x + 1, at.y + extent.y + 1)) return;
    if (m_hintFrom < 0) m_hintFrom = m_engine.Clock().RealTime;
    double shown = m_engine.Clock().RealTime - m_hintFrom;
    float alpha = static_cast<float>(std::min(1.0, kHintSeconds - shown));
    list->AddText(nullptr, size, {at.x + 1, at.y + 1}, IM_COL32(0, 0, 0, static_cast<int>(120 * alpha)), hint.c_str());
    list->AddText(nullptr, size, at, IM_COL32(255, 255, 255, static_cast<int>(220 * alpha)), hint.c_str());
}

void DesktopApp::RenderFrame() {
    int pixelW = kWindowWidth, pixelH = kWindowHeight, pointW = kWindowWidth, pointH = kWindowHeight;
    if (!Offscreen()) {
        m_window.PixelSize(pixelW, pixelH);
        m_window.PointSize(pointW, pointH);
    }
    pixelW = std::max(pixelW, 1), pixelH = std::max(pixelH, 1);
    pointW = std::max(pointW, 1), pointH = std::max(pointH, 1);
    float hudScale = std::min(static_cast<float>(pointW) / 1280.0f, static_cast<float>(pointH) / 720.0f);
    const float width = static_cast<float>(pointW), height = static_cast<float>(pointH);

    // The HUD at the player's scale from here to its drawing (the minimap's picture is made for its rect); no game
    // code runs meanwhile.
    HudScaler scaled(m_engine.ActiveScene(), m_settings.UiScale);
    // Behind a HUD panel that hides all of it (a full-screen ad) the world and its minimap are not drawn.
    const bool covered = HudRenderer::CoversTheWorld(m_engine.ActiveScene());
    m_probe->WorldCovered(covered);
    if (covered) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_target);
        glViewport(0, 0, pixelW, pixelH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        m_renderer.Collect(m_engine);
        m_probe->PhaseEnds(&Phase::World, false);
        m_minimap.Render(m_engine, m_renderer, hudScale, static_cast<float>(pixelW) / width);
        m_probe->PhaseEnds(&Phase::Minimap, true);
        FieldOfViewOverride view(Camera::Rendering(m_engine), m_settings.FieldOfView);
        m_renderer.DrawMain(m_engine, m_target, pixelW, pixelH);
    }
    m_probe->PhaseEnds(&Phase::World, true);
    if (std::string problem = m_renderer.TakeProblem(); !problem.empty()) {
        m_engine.Logger().Warning("window: " + problem);
        std::string text = problem + ".";
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        m_engine.Service<Notices>().Post(text);
    }

    // ImGui moves through the settings panel with the keys while it is open, and keeps off them otherwise.
    ImGuiIO& io = ImGui::GetIO();
    if (m_settingsPanel.IsOpen())
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    else
        io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    m_hud.Draw(m_engine, width, height,
               [&](ImDrawList& list, MinimapRenderer& minimap, float x0, float y0, float x1, float y1) {
                   m_minimap.Paint(list, m_engine, minimap, x0, y0, x1, y1);
               });
    DrawOverlays(hudScale);
    m_settingsPanel.Draw(m_settings, width, height, hudScale, m_settings.UiScale);
    const bool inPlay = m_hooks.HasPauseMenu && m_hooks.HasPauseMenu(m_engine.ActiveScene());
    m_notices.Draw(m_engine.Service<Notices>(), width, height, hudScale * m_settings.UiScale, inPlay);
    ImGui::Render();
    glViewport(0, 0, pixelW, pixelH);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    m_probe->PhaseEnds(&Phase::Hud, true);
}

int DesktopApp::Run() {
    const std::string scene = m_options.Scene;
    if (!m_engine.HasScene(scene)) {
        std::string names;
        for (const auto& name : m_engine.SceneNames()) names += (names.empty() ? "" : ", ") + name;
        std::cerr << "carlot: no scene named \"" << scene << "\"; the scenes are: " << names << "\n";
        return 2;
    }
    if (auto error = Start(); !error.empty()) {
        std::cerr << "carlot: " << error << "\n";
        return 1;
    }
    m_engine.LoadSceneNow(scene);

    const std::optional<int> frameLimit = m_probe->FrameLimit();
    std::uint64_t last = FrameProbe::Now();
    int frames = 0;
    while (!m_quit && !m_engine.QuitRequested() && (!frameLimit || frames < *frameLimit)) {
        const std::uint64_t begin = FrameProbe::Now();
        m_probe->FrameBegins(begin);
        const float realSeconds =
            Scripted() ? FrameProbe::kScriptedFrame
                       : static_cast<float>(std::clamp(FrameProbe::Seconds(last, begin), 0.0, double(kLongestFrame)));
        last = begin;

        TakeInput(realSeconds);
        m_probe->PhaseEnds(&Phase::Input, false);
        m_probe->GameBegins();
        m_engine.Frame(realSeconds);
        if (!m_lightened && m_engine.Service<DeviceInfo>().ShortOfMemory()) {
            m_lightened = true;
            m_renderer.SetQuality(QualityOf(m_settings, true));
            m_engine.Logger().Info(
                "window: the machine is short of memory, so shadows and smooth edges are off until the game restarts");
        }
        if (frames == 0 && m_options.ArrangeView) {
            if (std::string problem = m_options.ArrangeView(m_engine); !problem.empty()) {
                std::cerr << "carlot: " << problem << "\n";
                return 1;
            }
        }
        m_engine.Logger().TakeCaptured();  // the lines are in the log file; nobody reads them back here
        m_audio.Update(m_engine);
        m_probe->PhaseEnds(&Phase::Game, false);

        m_probe->DrawingBegins();
        RenderFrame();
        ApplySettingsPanel();
        m_probe->FrameDrawn(++frames);
        if (Offscreen()) continue;
        m_window.Swap();
        m_probe->FramePresented(frames);
        KeepFrameRate(begin);
    }

    const int exitCode = m_probe->Finish(frames);
    if (!Scripted() && m_settings != m_saved) m_settings.Save(m_engine.Prefs(), m_hooks.SettingKeys);
    m_engine.Prefs().Flush();  // quitting saves what is pending, as the headless runner does
    return exitCode;
}

// Before the game's frame: the window's events, the HUD's clicks and typing, the recover key, a settings panel the
// HUD asked for, and the player's walking and driving.
void DesktopApp::TakeInput(float realSeconds) {
    PollEvents();
    m_hud.ApplyInput(m_engine);
    if (std::exchange(m_recoverPressed, false))
        m_engine.Guard("the recover key", [&] {
            if (UiButton* button = RecoverButton()) button->Click();
        });
    if (m_hud.TakeSettingsAsked()) {
        m_settings.TakeGameSide(m_engine.Prefs(), m_hooks.SettingKeys, m_engine.Service<AudioMixer>());
        m_settingsPanel.Open();
    }
    m_input.LeaveSideArrowsToHud(m_hud.SliderSelected());
    bool keyboard = !m_hud.EditingText() && !m_settingsPanel.IsOpen() && m_focused;
    m_walkerOn = m_input.Apply(m_engine, m_settings.Look, m_settings.Keys, keyboard, realSeconds);
    UpdatePointerCapture();
    int pointW = 0, pointH = 0;
    m_window.PointSize(pointW, pointH);
    m_engine.Service<FrameInput>().SetScreenSize(static_cast<float>(pointW), static_cast<float>(pointH));
}

// The panel's changes are played at once and saved when the player lets go of a control. The pause panel's own
// volume slider sets the master volume too: the panel shows it, and quitting keeps it. A control mode and the
// panel's closing go to the game, which may have the main menu on screen.
void DesktopApp::ApplySettingsPanel() {
    const SettingsPanel::Outcome outcome = m_settingsPanel.TakeOutcome();
    if (outcome.Changed || outcome.Complete) ApplySettings(outcome.Complete);
    if (outcome.ControlMode)
        m_engine.Guard("the settings panel's control mode", [&] {
            auto choose = [&](int mode) {
                if (m_hooks.ChooseControlMode) m_hooks.ChooseControlMode(m_engine, mode);
            };
            m_settings.ChooseControlMode(*outcome.ControlMode, choose, m_engine.Prefs(), m_hooks.SettingKeys,
                                         m_engine.Logger());
        });
    if (outcome.Closed)
        m_engine.Guard("the settings panel's closing", [&] {
            if (m_hooks.SettingsClosed) m_hooks.SettingsClosed(m_engine);
        });
    m_settings.MasterVolume = m_engine.Service<AudioMixer>().Volume();
}

// No vsync: keep to the game's frame rate rather than spinning the CPU.
void DesktopApp::KeepFrameRate(std::uint64_t frameBegin) {
    if (m_vsync || Scripted() || m_engine.Clock().TargetFrameRate <= 0) return;
    double budget = 1.0 / m_engine.Clock().TargetFrameRate;
    double spent = FrameProbe::Seconds(frameBegin, FrameProbe::Now());
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
}

}  // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options, const DesktopHooks& hooks) {
    int code = 0;
    {
        DesktopApp app(engine, options, hooks);
        code = app.Run();
    }
    SDL_Quit();
    return code;
}

}  // namespace carlot
