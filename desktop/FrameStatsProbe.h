#pragma once

#include <cstdint>

#include "desktop/FrameStats.h"
#include "desktop/FrameStatsAroundCovers.h"
#include "desktop/ScreenshotProbe.h"

namespace carlot {

// The frame times of a run: the whole frame, the game's part and the drawing's, and with `phases` each phase of
// every frame after the first few, reported around the frames in which a full-screen panel came or went. At the
// end, a reload of the scene drawn once is timed too. A screenshot asked for as well is taken of the last frame.
class FrameStatsProbe : public ScreenshotProbe {
public:
    FrameStatsProbe(const Subject& subject, int frames, bool phases, std::optional<std::filesystem::path> screenshot);

    void FrameBegins(std::uint64_t now) override;
    void PhaseEnds(Phase phase, bool drawing) override;
    void GameBegins() override { m_gameBegin = Now(); }
    void DrawingBegins() override { m_drawBegin = Now(); }
    void WorldCovered(bool covered) override { m_phases.Covered = covered; }
    void FramePresented(int frames) override;
    int Finish(int frames) override;

private:
    bool m_timePhases;
    FrameStats m_frames, m_game, m_drawing;
    FrameStatsAroundCovers m_aroundCovers;
    FrameStatsAroundCovers::Frame m_phases;  ///< this frame's
    std::uint64_t m_begin = 0, m_phaseBegin = 0, m_gameBegin = 0, m_drawBegin = 0;
};

}  // namespace carlot
