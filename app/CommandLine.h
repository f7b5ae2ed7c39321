#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace carlot {

// What the player or a script asked for when starting the game.
//   carlot [--headless] [--console] [--verbose] [--seed N] [--data-dir DIR] [--assets DIR] [--frames N] [--scene NAME]
//          [--log-file FILE] [--screenshot FILE.png [--screenshot-at SPOT] [--screenshot-sky SKY]]
//          [--frame-stats N [--frame-phases]] [--render-bench N] [--remote-config URL] [--analytics-endpoint URL]
//          [--connectivity-check URL]...
//   carlot --console --record FILE [...]
//   carlot --replay FILE [--headless] [--assets DIR] [--log-file FILE]
//   carlot --analytics-dump [--data-dir DIR]
//   carlot --autoplay MINUTES [--headless] [--seed N] [--data-dir DIR] [--verbose] [--log-file FILE]
//   carlot --help | --version
// Every option taking a value accepts it as the next argument or after '=' (--seed=7).
struct CommandLine {
    static constexpr int kDefaultFrames = 600;

    bool Headless = false;
    bool UseConsole = false;  ///< commands on standard input; implies Headless
    bool Verbose = false;     ///< the window copies its log to standard error too
    bool Help = false;
    bool Version = false;
    std::uint64_t Seed = 1;
    std::optional<std::filesystem::path> DataDir;
    std::optional<std::filesystem::path> Assets;  ///< the game's data folder, before every other place it is looked for
    std::optional<int> Frames;
    std::optional<std::string> Scene;
    std::optional<std::string> LogFile;
    std::optional<std::filesystem::path> Screenshot;  ///< window: after --frames frames, the last one as a PNG
    std::optional<std::string> ScreenshotAt;          ///< the play scene's place or work bay it is taken from
    std::optional<std::string> ScreenshotSky;         ///< the play scene's sky it is taken under
    std::optional<int> FrameStats;                    ///< window: frame times over this many frames, then quit
    bool FramePhases = false;                 ///< with FrameStats: per phase, and the frames around each full-screen ad
    std::optional<int> RenderBench;           ///< offscreen: render and frame times over this many frames
    std::optional<std::string> RemoteConfig;  ///< the OFREP server of the remote ad switches, for this run
    std::optional<std::string> AnalyticsEndpoint;  ///< the OTLP/HTTP collector of the analytics, for this run
    std::vector<std::string> ConnectivityChecks;   ///< the connectivity check's addresses, for this run
    bool AnalyticsDump = false;                    ///< print the analytics outbox as JSON lines and quit
    std::optional<float> AutoplayMinutes;          ///< the game plays itself this long; implies Headless
    std::optional<std::filesystem::path> Record;   ///< write what the player does to this recording
    std::optional<std::filesystem::path> Replay;   ///< play this recording back and compare where it ends
    static constexpr float kMaxAutoplayMinutes = 100000;

    // Reads the arguments after the program name. On a bad or unknown argument returns nothing and sets `error`
    // to a message naming it.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string HelpText();
    static std::string VersionText();

    EngineOptions ToEngineOptions() const;
    // Every run logs to this file in the data folder, rotated at a megabyte with three earlier ones kept.
    static constexpr const char* kLogFileName = "carlot.log";
    static constexpr std::uintmax_t kLogRotateAtBytes = 1024 * 1024;
    static constexpr int kLogFilesKept = 3;
};

}  // namespace carlot
