#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "desktop/FrameStatsAroundCovers.h"

namespace carlot {

class Engine;
class Window;
struct DesktopSettings;

// What a run of the window measures or keeps of its frames, chosen once from the options: nothing while the player
// plays (this class itself), a screenshot of the last frame, the frame times with or without their phases, or the
// render bench. The window's loop calls it at fixed points of each frame, and once at the end for its report.
class FrameProbe {
public:
    static constexpr float kScriptedFrame = 1.0f / 60.0f;  ///< measured runs step evenly
    // What a probe measures: the game, its window, the settings it draws with, and one drawing of the frame.
    struct Subject {
        Engine& Game;
        Window& Screen;
        const DesktopSettings& Settings;
        std::function<void()> DrawFrame;
        int Width = 0, Height = 0;  ///< the window's size as made, in pixels
    };
    // A phase of the frame, as the frame's phases are timed.
    using Phase = double FrameStatsAroundCovers::Frame::*;

    explicit FrameProbe(std::optional<int> frames) : m_frames(frames) {}
    virtual ~FrameProbe() = default;
    FrameProbe(const FrameProbe&) = delete;
    FrameProbe& operator=(const FrameProbe&) = delete;

    std::optional<int> FrameLimit() const { return m_frames; }  ///< the run ends after these; none: at the quit
    // Measured runs play as tests do: frames of kScriptedFrame, in the window's own size, unsynced, without sound.
    virtual bool Scripted() const { return false; }
    virtual bool Offscreen() const { return false; }  ///< drawn into a picture of its own, never shown

    // In the order a frame calls them; `frames` counts the frame just drawn.
    virtual void FrameBegins(std::uint64_t /*now*/) {}
    virtual void PhaseEnds(Phase /*phase*/, bool /*drawing*/) {}
    virtual void GameBegins() {}
    virtual void DrawingBegins() {}
    virtual void WorldCovered(bool /*covered*/) {}
    virtual void FrameDrawn(int /*frames*/) {}
    virtual void FramePresented(int /*frames*/) {}  ///< after the swap; an offscreen frame is never presented

    // Reports what was measured after `frames` frames; returns the run's exit code.
    virtual int Finish(int /*frames*/) { return 0; }

    // The performance counter, and the time between two of its readings.
    static std::uint64_t Now();
    static double Seconds(std::uint64_t from, std::uint64_t to);
    static double Milliseconds(std::uint64_t from, std::uint64_t to);

protected:
    // The render bench and the frame phases leave out the first frames: shaders, meshes, fonts.
    static constexpr int kWarmUpFrames = 10;

private:
    std::optional<int> m_frames;
};

}  // namespace carlot
