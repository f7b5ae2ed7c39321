#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

#include "app/ScreenshotSpot.h"
#include "platform/store/DataDir.h"

namespace carlot {

namespace {

// Accepts the text only if the number uses all of it: "12x" stops at the x and is refused, as are
// a leading space or plus sign and a number too large for T. With "12x" the 12 has already been
// written to out, so out must not be used after a false return.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A positive number of minutes, fractions allowed ("0.5"), up to the autoplay's limit.
bool ParseMinutes(std::string_view text, float& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The range test also deals with the words from_chars reads as floating-point numbers: "nan"
    // fails out > 0, since comparisons with it are false, and "inf" is above the limit. Exponents
    // are read too, so "5e-1" is half a minute.
    return ec == std::errc() && end == text.data() + text.size() && out > 0 && out <= CommandLine::kMaxAutoplayMinutes;
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine options;
    bool seedGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.starts_with("--")) {
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                inlineValue = std::string(arg.substr(eq + 1));
                arg = arg.substr(0, eq);
            }
        }
        const bool takesValue = arg == "--seed" || arg == "--data-dir" || arg == "--assets" || arg == "--frames" ||
                                arg == "--scene" || arg == "--log-file" || arg == "--screenshot" ||
                                arg == "--frame-stats" || arg == "--render-bench" || arg == "--screenshot-at" ||
                                arg == "--screenshot-sky" || arg == "--remote-config" ||
                                arg == "--analytics-endpoint" || arg == "--autoplay" || arg == "--connectivity-check" ||
                                arg == "--record" || arg == "--replay";
        if (inlineValue && !takesValue) {
            error = "option " + std::string(arg) + " takes no value";
            return std::nullopt;
        }
        std::string value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = "option " + std::string(arg) + " needs a value";
                return std::nullopt;
            }
            if (value.empty()) {
                error = "option " + std::string(arg) + " needs a value, got an empty one";
                return std::nullopt;
            }
        }

        if (arg == "--headless") {
            options.Headless = true;
        } else if (arg == "--console") {
            options.UseConsole = true;
            options.Headless = true;
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else if (arg == "--help") {
            options.Help = true;
        } else if (arg == "--version") {
            options.Version = true;
        } else if (arg == "--seed") {
            seedGiven = true;
            if (!ParseWhole(value, options.Seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, got \"" + value + "\"";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            int frames = 0;
            if (!ParseWhole(value, frames) || frames < 0) {
                error = "--frames takes a whole number of frames, 0 or more, got \"" + value + "\"";
                return std::nullopt;
            }
            options.Frames = frames;
        } else if (arg == "--data-dir") {
            options.DataDir = std::filesystem::path(value);
        } else if (arg == "--assets") {
            options.Assets = std::filesystem::path(value);
        } else if (arg == "--scene") {
            options.Scene = value;
        } else if (arg == "--log-file") {
            options.LogFile = value;
        } else if (arg == "--screenshot") {
            options.Screenshot = std::filesystem::path(value);
        } else if (arg == "--screenshot-at") {
            if (!ScreenshotSpot::Known(value)) {
                error = "--screenshot-at takes a place or work bay of the city (" + ScreenshotSpot::NameList() +
                        "), got \"" + value + "\"";
                return std::nullopt;
            }
            options.ScreenshotAt = value;
        } else if (arg == "--screenshot-sky") {
            options.ScreenshotSky = value;
        } else if (arg == "--frame-stats") {
            int frames = 0;
            if (!ParseWhole(value, frames) || frames < 1) {
                error = "--frame-stats takes a whole number of frames, 1 or more, got \"" + value + "\"";
                return std::nullopt;
            }
            options.FrameStats = frames;
        } else if (arg == "--remote-config") {
            options.RemoteConfig = value;
        } else if (arg == "--analytics-endpoint") {
            options.AnalyticsEndpoint = value;
        } else if (arg == "--connectivity-check") {
            options.ConnectivityChecks.push_back(value);
        } else if (arg == "--record") {
            options.Record = std::filesystem::path(value);
        } else if (arg == "--replay") {
            options.Replay = std::filesystem::path(value);
        } else if (arg == "--analytics-dump") {
            options.AnalyticsDump = true;
        } else if (arg == "--frame-phases") {
            options.FramePhases = true;
        } else if (arg == "--render-bench") {
            int frames = 0;
            if (!ParseWhole(value, frames) || frames < 1) {
                error = "--render-bench takes a whole number of frames, 1 or more, got \"" + value + "\"";
                return std::nullopt;
            }
            options.RenderBench = frames;
        } else if (arg == "--autoplay") {
            float minutes = 0;
            if (!ParseMinutes(value, minutes)) {
                error = "--autoplay takes the minutes of play, more than 0 and at most " +
                        std::to_string(static_cast<int>(kMaxAutoplayMinutes)) + ", got \"" + value + "\"";
                return std::nullopt;
            }
            options.AutoplayMinutes = minutes;
            // It has no window to play in: it plays headless, with --headless or without.
            options.Headless = true;
        } else {
            error = "unknown argument \"" + std::string(args[i]) + "\"";
            return std::nullopt;
        }
    }
    if (options.AutoplayMinutes && (options.UseConsole || options.Frames || options.Scene || options.Screenshot ||
                                    options.FrameStats || options.RenderBench)) {
        error =
            "--autoplay plays headless from the start of the game for its own time: it cannot go with --console, "
            "--frames, --scene, --screenshot, --frame-stats or --render-bench";
        return std::nullopt;
    }
    if (options.Record && (options.Replay || options.AutoplayMinutes || options.Screenshot || options.FrameStats ||
                           options.RenderBench || options.AnalyticsDump)) {
        error =
            "--record records the player in the window or the console: it cannot go with --replay, --autoplay, "
            "--screenshot, --frame-stats, --render-bench or --analytics-dump";
        return std::nullopt;
    }
    if (options.Record && !options.UseConsole) {
        error = "--record records the console's commands: give --console (the window is not recorded yet)";
        return std::nullopt;
    }
    if (options.Replay &&
        (options.UseConsole || options.AutoplayMinutes || options.Frames || options.Scene || options.DataDir ||
         options.Screenshot || options.FrameStats || options.RenderBench || options.AnalyticsDump || seedGiven)) {
        error =
            "--replay takes the seed, the scene, the frames and the starting data from the recording: it cannot go "
            "with --console, --autoplay, --frames, --scene, --data-dir, --seed, --screenshot, --frame-stats, "
            "--render-bench or --analytics-dump";
        return std::nullopt;
    }
    if (options.Headless && (options.Screenshot || options.FrameStats || options.RenderBench)) {
        error = "--screenshot, --frame-stats and --render-bench draw: they cannot go with --headless or --console";
        return std::nullopt;
    }
    if (options.FramePhases && !options.FrameStats) {
        error = "--frame-phases times the phases of --frame-stats N: give --frame-stats too";
        return std::nullopt;
    }
    if ((options.ScreenshotAt || options.ScreenshotSky) && !options.Screenshot) {
        error = "--screenshot-at and --screenshot-sky choose the view of a screenshot: they need --screenshot FILE";
        return std::nullopt;
    }
    if ((options.ScreenshotAt || options.ScreenshotSky) && options.Scene && *options.Scene != "GamePlay") {
        error =
            "--screenshot-at and --screenshot-sky are views of the play scene: leave out --scene or give "
            "GamePlay, not \"" +
            *options.Scene + "\"";
        return std::nullopt;
    }
    if (options.RenderBench && (options.Screenshot || options.FrameStats || options.Frames)) {
        error = "--render-bench N runs N frames of its own: it cannot go with --frames, --screenshot or --frame-stats";
        return std::nullopt;
    }
    return options;
}

std::string CommandLine::HelpText() {
    return "usage: carlot [options]\n"
           "\n"
           "  --headless        run without a window, in fixed frames of 1/60 s\n"
           "  --console         read console commands from standard input (implies --headless);\n"
           "                    type `help` there for the commands\n"
           "  --verbose         in the window, also print the log on standard error (without a\n"
           "                    window it always is)\n"
           "  --seed N          seed of the run's random numbers (default 1)\n"
           "  --data-dir DIR    where the player's data lives (default $XDG_DATA_HOME/carlot,\n"
           "                    else ~/.local/share/carlot)\n"
           "  --assets DIR      where the game's own files are (scenes, cars, city): DIR, else\n"
           "                    $CARLOT_ASSETS, else ../share/carlot beside the executable, else\n"
           "                    the source tree of the build the executable comes from\n"
           "  --frames N        frames to run without --console (default 600); with --console,\n"
           "                    frames run before the first command\n"
           "  --scene NAME      the scene to start in (default Logo: the logo, then the splash and\n"
           "                    the main menu)\n"
           "  --log-file FILE   also append the log to FILE (it always goes to carlot.log in the\n"
           "                    data folder, rotated at 1 MB, three earlier ones kept)\n"
           "  --screenshot FILE in the window: render --frames frames (default 600), write the\n"
           "                    last one to FILE as a PNG and quit\n"
           "  --screenshot-at SPOT  with --screenshot: the play scene seen from a place (Office,\n"
           "                    MarketPlace, NeighbourHood, Auction, RaceCourse, JunkYard) where the\n"
           "                    bus stops, or a work bay (CarWash, RepairBay, PaintPlatform); the\n"
           "                    intro counts as seen\n"
           "  --screenshot-sky SKY  with --screenshot: under the play scene's sky of that name\n"
           "                    (Morning, Noon, Dusk)\n"
           "  --frame-stats N   in the window: render N frames, print the median, 95th and 99th\n"
           "                    percentile frame times and the time to reload the scene, then quit\n"
           "  --frame-phases    with --frame-stats: time each phase of the frame (each drawing waits\n"
           "                    for the GPU) and print the frames around each show and hide of a\n"
           "                    full-screen ad; the store's \"AdsShowcase\" makes the ads come\n"
           "  --remote-config URL  take the remote ad switches from the OFREP server at URL (http or\n"
           "                    https) instead of the file shipped with the game\n"
           "  --connectivity-check URL  the connectivity check asks URL (http or https) instead of the\n"
           "                    addresses shipped with the game; give it again for more. The ads\n"
           "                    count the network as there when one of them answers, the loopback too\n"
           "  --analytics-endpoint URL  send the analytics events to the OpenTelemetry (OTLP/HTTP)\n"
           "                    collector at URL (http or https; /v1/logs is added), while the\n"
           "                    player accepts ads; without one they wait in the outbox\n"
           "  --analytics-dump  print the analytics events waiting in the outbox of the data folder\n"
           "                    as JSON lines, oldest first, and quit\n"
           "  --render-bench N  render the scene (--scene, default GamePlay) offscreen at 1280x720\n"
           "                    for N frames of 1/60 s after 10 to warm up, with no window shown,\n"
           "                    print the median and 99th percentile of the drawing and of the\n"
           "                    whole frame, then quit; under a display (Xvfb will do) for figures\n"
           "                    that compare with the window's\n"
           "  --autoplay MIN    the game plays itself, headless, for MIN minutes of play (fractions\n"
           "                    allowed), from the logo through the main menu into the city: it buys,\n"
           "                    haggles, drives its cars to the office, sells, rides the bus, bids at\n"
           "                    the auction and races, printing a line per action and a summary; it\n"
           "                    exits 1 when something that must always hold breaks. There is no\n"
           "                    window for it: it always runs headless, and reaches no network address\n"
           "                    but the loopback. Without --data-dir it plays a new game in a fresh\n"
           "                    folder, removed afterwards\n"
           "  --record FILE     with --console: write what the player does to FILE, a recording to\n"
           "                    send with a fault: the seed, the build, the assets, the starting\n"
           "                    data and every command in the frame it came in\n"
           "  --replay FILE     play a recording back from the same start, frame for frame, without\n"
           "                    touching the data folder; prints where it ends and whether that is\n"
           "                    where the recording ended (exit 1 when not). A recording of another\n"
           "                    build or other assets is refused (exit 2)\n"
           "  --help            show this help\n"
           "  --version         show the version\n";
}

std::string CommandLine::VersionText() {
    // Starting from a std::string makes each + join text; two plain character arrays could not be
    // added.
    return std::string("carlot ") + CARLOT_VERSION + "\n";
}

EngineOptions CommandLine::ToEngineOptions() const {
    EngineOptions engine;
    engine.Seed = Seed;
    engine.DataDir = ResolveDataDir(DataDir);
    // The console's own output owns standard output; it copies warnings and errors to stderr itself. A player who
    // started the window from a terminal sees the game's diagnostics only when asking for them: they are in the log
    // file in any case.
    engine.QuietLog = UseConsole || (!Headless && !Verbose);
    engine.WallClockServices = !Headless;
    return engine;
}

}  // namespace carlot
