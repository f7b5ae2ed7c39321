#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace carlot {

class Engine;

// What the window is asked to do, as the entry point resolved it from the command line.
struct DesktopOptions {
    std::string Scene;                                ///< the scene to start in
    std::optional<int> Frames;                        ///< stop after this many frames
    std::optional<std::filesystem::path> Screenshot;  ///< after the last frame, write it as a PNG
    std::optional<int> FrameStats;                    ///< frame times over this many frames, then quit
    bool FramePhases = false;        ///< with FrameStats: each phase timed, and the frames around each full-screen ad
    std::optional<int> RenderBench;  ///< render this many frames offscreen, report, then quit
    // Called once after the scene's first frame (its start-up done), before anything is drawn: the caller's way to
    // choose what a screenshot shows. Returns "" or why it could not, which ends the run.
    std::function<std::string(Engine&)> ArrangeView;
};

}  // namespace carlot
