#pragma once

#include <cstdint>

#include "desktop/FrameProbe.h"
#include "desktop/FrameStats.h"

namespace carlot {

// The render bench: `frames` frames drawn offscreen after a few to warm up, each waited for to the GPU's end, then
// one line of what was measured, one for the drawing alone (scene, minimap, HUD) and one for the whole frame
// (input, the game's frame, the drawing).
class RenderBenchProbe : public FrameProbe {
public:
    RenderBenchProbe(const Subject& subject, int frames);

    bool Scripted() const override { return true; }
    bool Offscreen() const override { return true; }
    void FrameBegins(std::uint64_t now) override { m_begin = now; }
    void DrawingBegins() override { m_drawBegin = Now(); }
    void FrameDrawn(int frames) override;
    int Finish(int frames) override;

private:
    Subject m_subject;
    FrameStats m_render, m_frame;
    std::uint64_t m_begin = 0, m_drawBegin = 0;
};

}  // namespace carlot
