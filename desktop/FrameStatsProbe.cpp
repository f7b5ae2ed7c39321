#include "desktop/FrameStatsProbe.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "desktop/Gl.h"
#include "desktop/Window.h"
#include "platform/core/Engine.h"

namespace carlot {

FrameStatsProbe::FrameStatsProbe(const Subject& subject, int frames, bool phases,
                                 std::optional<std::filesystem::path> screenshot)
    : ScreenshotProbe(subject, frames, std::move(screenshot)), m_timePhases(phases) {}

void FrameStatsProbe::FrameBegins(std::uint64_t now) {
    m_begin = m_phaseBegin = now;
    m_phases = {};
}

// A drawing phase waits for the GPU (the software renderer draws on its own threads, behind the calls) so that its
// work is counted in it, not in the swap.
void FrameStatsProbe::PhaseEnds(Phase phase, bool drawing) {
    if (!m_timePhases) return;
    if (drawing) glFinish();
    const std::uint64_t now = Now();
    m_phases.*phase += Milliseconds(m_phaseBegin, now);
    m_phaseBegin = now;
}

void FrameStatsProbe::FramePresented(int frames) {
    PhaseEnds(&FrameStatsAroundCovers::Frame::Present, false);
    if (m_timePhases && frames > kWarmUpFrames) m_aroundCovers.Add(m_phases);
    const std::uint64_t end = Now();
    m_frames.Add(Milliseconds(m_begin, end));
    m_game.Add(Milliseconds(m_gameBegin, m_drawBegin));
    m_drawing.Add(Milliseconds(m_drawBegin, end));
}

int FrameStatsProbe::Finish(int frames) {
    Engine& engine = Measured().Game;
    int w = 0, h = 0;
    Measured().Screen.PixelSize(w, h);
    std::cout << "frame times (" << w << "x" << h << ", " << reinterpret_cast<const char*>(glGetString(GL_RENDERER))
              << "): " << m_frames.Report() << "\n";
    char split[160];
    std::snprintf(split, sizeof split, "of which, medians: game %.2f ms, drawing and presenting %.2f ms",
                  m_game.Median(), m_drawing.Median());
    std::cout << split << "\n";
    if (m_timePhases) {
        const std::string report = m_aroundCovers.Report();
        std::cout << (report.empty() ? "no full-screen panel came or went in these frames\n" : report);
    }
    // A reload of the same scene, drawn once: the engine's rebuild plus whatever the GPU side has to redo.
    std::string current = engine.ActiveScene().Name();
    const std::uint64_t begin = Now();
    engine.LoadScene(current);
    engine.Frame(kScriptedFrame);
    Measured().DrawFrame();
    glFinish();
    double reloadMs = Milliseconds(begin, Now());
    Measured().Screen.Swap();
    char line[160];
    std::snprintf(line, sizeof line, "scene reload (%s again, drawn once): %.2f ms", current.c_str(), reloadMs);
    std::cout << line << std::endl;
    return ScreenshotProbe::Finish(frames);
}

}  // namespace carlot
