#include "desktop/RenderBenchProbe.h"

#include <SDL.h>

#include <iostream>
#include <string>

#include "desktop/DesktopSettings.h"
#include "desktop/Gl.h"
#include "platform/core/Engine.h"

namespace carlot {

namespace {

const char* ShadowsName(DesktopSettings::ShadowQuality shadows) {
    switch (shadows) {
        case DesktopSettings::ShadowQuality::Off:
            return "off";
        case DesktopSettings::ShadowQuality::Low:
            return "low";
        case DesktopSettings::ShadowQuality::High:
            return "high";
    }
    return "?";
}

}  // namespace

RenderBenchProbe::RenderBenchProbe(const Subject& subject, int frames)
    : FrameProbe(kWarmUpFrames + frames), m_subject(subject) {}

void RenderBenchProbe::FrameDrawn(int frames) {
    glFinish();  // the frame is drawn when the GPU (or the software renderer's threads) has done it
    const std::uint64_t end = Now();
    if (frames > kWarmUpFrames) {
        m_render.Add(Milliseconds(m_drawBegin, end));
        m_frame.Add(Milliseconds(m_begin, end));
    }
}

int RenderBenchProbe::Finish(int frames) {
    if (frames < *FrameLimit()) {
        std::cerr << "carlot: the game quit after " << frames << " frames, before the render bench was done\n";
        return 1;
    }
    const DesktopSettings& settings = m_subject.Settings;
    std::cout << "render bench: " << m_subject.Game.ActiveScene().Name() << ", " << m_render.Count()
              << " frames of 1/60 s after " << kWarmUpFrames << " to warm up, " << m_subject.Width << "x"
              << m_subject.Height << " offscreen on " << SDL_GetCurrentVideoDriver() << ", "
              << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << ", shadows "
              << ShadowsName(settings.Shadows) << ", multisampling "
              << (settings.Multisampling > 1 ? std::to_string(settings.Multisampling) + "x" : "off") << "\n"
              << "render: " << m_render.MedianAndP99() << "\n"
              << "frame: " << m_frame.MedianAndP99() << std::endl;
    return 0;
}

}  // namespace carlot
