#include "desktop/DesktopApp.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "desktop/AudioOutput.h"
#include "desktop/DesktopOptions.h"
#include "desktop/DesktopSettings.h"
#include "desktop/FrameInputFeed.h"
#include "desktop/FrameStats.h"
#include "desktop/Gl.h"
#include "desktop/HudRenderer.h"
#include "desktop/MinimapView.h"
#include "desktop/NoticePanel.h"
#include "desktop/PlayerInput.h"
#include "desktop/PngFile.h"
#include "desktop/SceneRenderer.h"
#include "desktop/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "platform/core/Notices.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {

constexpr float kScriptedFrame = 1.0f / 60.0f;  ///< screenshots and frame statistics step evenly, as tests do
constexpr float kLongestFrame = 0.25f;          ///< a stall (a dragged window) is not played as lost time
constexpr int kWindowWidth = 1280, kWindowHeight = 720;
constexpr double kHintSeconds = 8;

double Seconds(std::uint64_t counter) {
    return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Owns everything the window needs for one run, in the order it is made and ended.
class DesktopApp {
public:
    DesktopApp(Engine& engine, const DesktopOptions& options)
        : m_engine(engine), m_options(options), m_audio(engine.Logger()) {}
    ~DesktopApp();
    int Run();

private:
    std::string Start();
    void PollEvents();
    void HandleKey(const SDL_KeyboardEvent& key);
    void FeedFrameInput(const SDL_Event& event);
    void UpdatePointerCapture();
    void RenderFrame();
    void DrawOverlays();
    std::string WriteScreenshot(const std::filesystem::path& file);
    bool Scripted() const { return m_options.Screenshot || m_options.FrameStats; }

    Engine& m_engine;
    const DesktopOptions& m_options;
    bool m_sdlStarted = false;
    bool m_imguiStarted = false;
    Window m_window;
    SceneRenderer m_renderer;
    MinimapView m_minimap;
    HudRenderer m_hud;
    NoticePanel m_notices;
    PlayerInput m_input;
    AudioOutput m_audio;
    LookSettings m_look;
    bool m_quit = false;
    bool m_focused = true;
    bool m_walkerOn = false;
    bool m_captured = false;
    bool m_pointerFreed = false;  ///< Esc gave the mouse back while walking
    bool m_textInput = false;
    bool m_showControls = false;
    bool m_vsync = false;
    double m_startedAt = 0;
};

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
    if (auto error = m_window.Open("Carlot", kWindowWidth, kWindowHeight); !error.empty()) return error;
    m_vsync = m_window.SetVsync(!Scripted());
    if (auto error = m_renderer.Init(); !error.empty()) return "the GPU refused the renderer's shaders: " + error;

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

    m_look = DesktopSettings::Load(m_engine.Prefs(), m_engine.Logger());
    m_input.OpenFirstController();
    if (!Scripted()) m_audio.Open();
    m_engine.Logger().Info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                           " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return {};
}

void DesktopApp::HandleKey(const SDL_KeyboardEvent& key) {
    SDL_Keycode code = key.keysym.sym;
    bool imguiKeys = ImGui::GetIO().WantCaptureKeyboard;
    switch (code) {
        case SDLK_F11:
            m_window.ToggleFullscreen();
            return;
        case SDLK_F10:
            m_showControls = !m_showControls;
            return;
        case SDLK_ESCAPE:
            // The pause menu when the HUD offers one; otherwise Esc hands the mouse back until the next click.
            if (m_showControls)
                m_showControls = false;
            else if (!m_hud.EscapePressed() && m_captured)
                m_pointerFreed = true;
            return;
        case SDLK_BACKSPACE:
            m_hud.BackspacePressed();
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            m_hud.EnterPressed();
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
    char c = '\0';
    if (code >= SDLK_a && code <= SDLK_z) c = static_cast<char>(std::toupper(static_cast<int>(code)));
    if (code >= SDLK_0 && code <= SDLK_9) c = static_cast<char>(code);
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) c = static_cast<char>('1' + (code - SDLK_KP_1));
    if (code == SDLK_KP_0) c = '0';
    if (c != '\0') m_hud.KeyPressed(c);
}

void DesktopApp::PollEvents() {
    SDL_Event event;
    ImGuiIO& io = ImGui::GetIO();
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        m_input.HandleEvent(event, m_captured);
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
                if (!io.WantCaptureKeyboard) m_hud.TextTyped(event.text.text);
                break;
            case SDL_MOUSEMOTION:
                if (!m_captured)
                    m_hud.PointerMoved(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (!m_captured && !io.WantCaptureMouse && event.button.button == SDL_BUTTON_LEFT) {
                    auto x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
                    if (!m_hud.PointerOverHud(x, y)) m_pointerFreed = false;  // a click on the world takes it again
                    m_hud.PointerDown(x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (!m_captured && event.button.button == SDL_BUTTON_LEFT)
                    m_hud.PointerUp(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                break;
            default:
                break;
        }
    }
    if (m_input.StartPressed()) m_hud.EscapePressed();
}

// Before the HUD has seen the event: a press over the HUD is the HUD's, one over the world the game's.
void DesktopApp::FeedFrameInput(const SDL_Event& event) {
    ImGuiIO& io = ImGui::GetIO();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) x = event.button.x, y = event.button.y;
    FrameInputFeed::HudTakes hud;
    hud.pointer = io.WantCaptureMouse || m_hud.PointerOverHud(static_cast<float>(x), static_cast<float>(y));
    hud.keyboard = io.WantCaptureKeyboard || m_hud.EditingText();
    hud.sideArrows = m_hud.SliderSelected();
    FrameInputFeed::HandleEvent(event, m_engine.Service<FrameInput>(), hud);
}

void DesktopApp::UpdatePointerCapture() {
    // The mouse looks around while the player walks and nothing on screen wants the pointer; holding Alt frees it.
    // A notice keeps the pointer free until the player has closed it.
    bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    bool want = !Scripted() && m_focused && m_walkerOn && !m_hud.WantsPointer() && !m_hud.EditingText() &&
                !m_showControls && !alt && !m_pointerFreed && m_engine.Service<Notices>().Shown().empty();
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

void DesktopApp::DrawOverlays() {
    double shown = m_engine.Clock().RealTime - m_startedAt;
    if (!Scripted() && shown < kHintSeconds) {
        ImDrawList* list = ImGui::GetForegroundDrawList();
        float alpha = static_cast<float>(std::min(1.0, kHintSeconds - shown));
        list->AddText({12, 10}, IM_COL32(255, 255, 255, static_cast<int>(200 * alpha)),
                      "F10 controls and keys  -  F11 fullscreen  -  Esc or Alt frees the mouse");
    }
    if (!m_showControls) return;
    ImGui::SetNextWindowPos({40, 40}, ImGuiCond_Appearing);
    ImGui::SetNextWindowSize({460, 0}, ImGuiCond_Appearing);
    if (ImGui::Begin("Controls", &m_showControls, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
        bool changed = ImGui::SliderFloat("Mouse sensitivity", &m_look.MouseSensitivity,
                                          DesktopSettings::kMinSensitivity, DesktopSettings::kMaxSensitivity, "%.2f");
        changed |= ImGui::Checkbox("Invert look up and down", &m_look.InvertY);
        if (changed) DesktopSettings::Save(m_engine.Prefs(), m_look);
        ImGui::Separator();
        ImGui::TextUnformatted("Walk: W A S D or arrows, Shift to run, mouse to look");
        ImGui::TextUnformatted("Drive: W / S or arrows for throttle and brake, A / D to steer,");
        ImGui::TextUnformatted("       Space for the hand-brake");
        ImGui::TextUnformatted("Buttons: the key shown on each button, or click or touch it");
        ImGui::TextUnformatted("Sliders: the key shown beside one (or a click), then Left / Right or - / +");
        ImGui::TextUnformatted("Esc: pause menu (or frees the mouse)   F11: fullscreen");
        ImGui::TextUnformatted("Hold Alt: free the mouse; click the world to look again");
        ImGui::TextUnformatted("Controller: sticks, triggers, A hand-brake, Start pause");
    }
    ImGui::End();
}

void DesktopApp::RenderFrame() {
    int pixelW = 0, pixelH = 0, pointW = 0, pointH = 0;
    m_window.PixelSize(pixelW, pixelH);
    m_window.PointSize(pointW, pointH);
    pixelW = std::max(pixelW, 1), pixelH = std::max(pixelH, 1);
    pointW = std::max(pointW, 1), pointH = std::max(pointH, 1);
    float hudScale = std::min(static_cast<float>(pointW) / 1280.0f, static_cast<float>(pointH) / 720.0f);

    m_renderer.Collect(m_engine);
    m_minimap.Render(m_engine, m_renderer, hudScale, static_cast<float>(pixelW) / static_cast<float>(pointW));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_renderer.DrawMain(m_engine, pixelW, pixelH);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    m_hud.Draw(m_engine, static_cast<float>(pointW), static_cast<float>(pointH),
               [&](ImDrawList& list, MinimapRenderer& minimap, float x0, float y0, float x1, float y1) {
                   m_minimap.Paint(list, m_engine, minimap, x0, y0, x1, y1);
               });
    DrawOverlays();
    m_notices.Draw(m_engine.Service<Notices>(), static_cast<float>(pointW), hudScale);
    ImGui::Render();
    glViewport(0, 0, pixelW, pixelH);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::string DesktopApp::WriteScreenshot(const std::filesystem::path& file) {
    RgbImage image;
    m_window.PixelSize(image.Width, image.Height);
    std::vector<std::uint8_t> upsideDown(static_cast<std::size_t>(image.Width) * image.Height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, image.Width, image.Height, GL_RGB, GL_UNSIGNED_BYTE, upsideDown.data());
    image.Pixels.resize(upsideDown.size());
    const std::size_t row = static_cast<std::size_t>(image.Width) * 3;
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(upsideDown.data() + static_cast<std::size_t>(image.Height - 1 - y) * row, row,
                    image.Pixels.data() + static_cast<std::size_t>(y) * row);
    return PngFile::Write(file, image);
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
    m_startedAt = m_engine.Clock().RealTime;

    std::optional<int> frameLimit = m_options.FrameStats ? m_options.FrameStats : m_options.Frames;
    FrameStats stats, gameStats, drawStats;
    std::uint64_t last = SDL_GetPerformanceCounter();
    int frames = 0;
    std::string screenshotError;

    while (!m_quit && !m_engine.QuitRequested() && (!frameLimit || frames < *frameLimit)) {
        std::uint64_t begin = SDL_GetPerformanceCounter();
        float realSeconds = Scripted()
                                ? kScriptedFrame
                                : static_cast<float>(std::clamp(Seconds(begin - last), 0.0, double(kLongestFrame)));
        last = begin;

        PollEvents();
        m_hud.ApplyInput(m_engine);
        m_input.LeaveSideArrowsToHud(m_hud.SliderSelected());
        m_walkerOn = m_input.Apply(m_engine, m_look, !m_hud.EditingText() && m_focused, realSeconds);
        UpdatePointerCapture();
        int pointW = 0, pointH = 0;
        m_window.PointSize(pointW, pointH);
        m_engine.Service<FrameInput>().SetScreenSize(static_cast<float>(pointW), static_cast<float>(pointH));
        std::uint64_t gameBegin = SDL_GetPerformanceCounter();
        m_engine.Frame(realSeconds);
        m_audio.Update(m_engine);
        std::uint64_t drawBegin = SDL_GetPerformanceCounter();
        RenderFrame();
        ++frames;
        if (m_options.Screenshot && frameLimit && frames == *frameLimit)
            screenshotError = WriteScreenshot(*m_options.Screenshot);
        m_window.Swap();
        std::uint64_t end = SDL_GetPerformanceCounter();
        stats.Add(Seconds(end - begin) * 1000.0);
        gameStats.Add(Seconds(drawBegin - gameBegin) * 1000.0);
        drawStats.Add(Seconds(end - drawBegin) * 1000.0);

        // No vsync: keep to the game's frame rate rather than spinning the CPU.
        if (!m_vsync && !Scripted() && m_engine.Clock().TargetFrameRate > 0) {
            double budget = 1.0 / m_engine.Clock().TargetFrameRate;
            double spent = Seconds(SDL_GetPerformanceCounter() - begin);
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
        }
    }

    int exitCode = 0;
    if (m_options.FrameStats) {
        int w = 0, h = 0;
        m_window.PixelSize(w, h);
        std::cout << "frame times (" << w << "x" << h << ", " << reinterpret_cast<const char*>(glGetString(GL_RENDERER))
                  << "): " << stats.Report() << "\n";
        char split[160];
        std::snprintf(split, sizeof split, "of which, medians: game %.2f ms, drawing and presenting %.2f ms",
                      gameStats.Median(), drawStats.Median());
        std::cout << split << "\n";
        // A reload of the same scene, drawn once: the engine's rebuild plus whatever the GPU side has to redo.
        std::string current = m_engine.ActiveScene().Name();
        auto begin = SDL_GetPerformanceCounter();
        m_engine.LoadScene(current);
        m_engine.Frame(kScriptedFrame);
        RenderFrame();
        glFinish();
        double reloadMs = Seconds(SDL_GetPerformanceCounter() - begin) * 1000.0;
        m_window.Swap();
        char line[160];
        std::snprintf(line, sizeof line, "scene reload (%s again, drawn once): %.2f ms", current.c_str(), reloadMs);
        std::cout << line << std::endl;
    }
    if (m_options.Screenshot) {
        if (!screenshotError.empty()) {
            std::cerr << "carlot: screenshot not written: " << screenshotError << "\n";
            exitCode = 1;
        } else if (frames < frameLimit.value_or(0)) {
            std::cerr << "carlot: the game quit after " << frames << " frames, before the screenshot\n";
            exitCode = 1;
        } else {
            std::cout << "screenshot written to " << m_options.Screenshot->string() << "\n";
        }
    }
    m_engine.Prefs().Save();  // quitting saves what is pending, as the headless runner does
    return exitCode;
}

}  // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options) {
    int code = 0;
    {
        DesktopApp app(engine, options);
        code = app.Run();
    }
    SDL_Quit();
    return code;
}

}  // namespace carlot
