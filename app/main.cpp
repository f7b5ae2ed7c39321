#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/AdLayer.h"
#include "app/CommandLine.h"
#include "app/GameAssets.h"
#include "app/GameTypes.h"
#include "app/SceneRegistry.h"
#include "app/ScreenshotSpot.h"
#include "app/WindowGameSide.h"
#include "platform/core/Engine.h"
#include "platform/core/Notices.h"
#include "platform/core/WebOpener.h"
#include "platform/services/Analytics.h"
#include "platform/store/DataDir.h"
#include "platform/store/DataDirLock.h"
#include "platform/store/StoreSnapshot.h"
#include "tools/HeadlessRunner.h"
#include "tools/ReplayRunner.h"
#include "tools/RunRecorder.h"
#include "tools/TestCityScene.h"
#include "tools/autoplay/Autoplay.h"

#ifdef CARLOT_HAS_DESKTOP
#include "desktop/DesktopApp.h"
#include "desktop/DesktopHooks.h"
#include "desktop/DesktopOptions.h"
#include "desktop/ErrorBox.h"
#endif

namespace {

constexpr int kAlreadyRunning = 3;  ///< exit code of a copy turned away because another runs on its data folder

// A data folder of its own for an autoplay that was given none, so that it plays a new game and never touches the
// player's saved one; removed when the run ends.
class FreshDataFolder {
public:
    FreshDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "carlot-autoplay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~FreshDataFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    FreshDataFolder(const FreshDataFolder&) = delete;
    FreshDataFolder& operator=(const FreshDataFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// carlot.log in the data folder, and the file asked for with --log-file. Without the first the game goes on (one
// line on stderr says where the log is not); returns why the second cannot be written, which ends the run.
std::string OpenLogFiles(carlot::Log& log, const carlot::CommandLine& options,
                         const std::optional<std::filesystem::path>& dataDir) {
    using carlot::CommandLine;
    if (dataDir) {
        carlot::LogFileOptions kept{CommandLine::kLogRotateAtBytes, CommandLine::kLogFilesKept, false};
        if (std::string problem = log.AddFile(*dataDir / CommandLine::kLogFileName, kept); !problem.empty()) {
            if (log.Quiet) std::cerr << "carlot: " << problem << ": this run keeps no log\n";
            log.Warning(problem + ": this run keeps no log in the data folder");
        }
    }
    if (options.LogFile) return log.AddFile(*options.LogFile);
    return {};
}

#ifdef CARLOT_HAS_DESKTOP
// What the window asks of the game, as the game answers it.
carlot::DesktopHooks WindowHooks() {
    using carlot::HudInput;
    using carlot::WindowGameSide;
    carlot::DesktopHooks hooks;
    hooks.ButtonRole = [](const carlot::UiButton& button) {
        if (WindowGameSide::Pauses(button)) return HudInput::Role::Pause;
        if (WindowGameSide::Resumes(button)) return HudInput::Role::Resume;
        if (WindowGameSide::RecoversCar(button)) return HudInput::Role::RecoverCar;
        if (WindowGameSide::OpensSettings(button)) return HudInput::Role::OpenSettings;
        return HudInput::Role::Other;
    };
    hooks.HasPauseMenu = WindowGameSide::HasPauseMenu;
    hooks.ChooseControlMode = WindowGameSide::ChooseControlMode;
    hooks.SettingsClosed = WindowGameSide::SettingsClosed;
    hooks.SettingKeys = {WindowGameSide::GuideKey(), WindowGameSide::ControlModeKey(), WindowGameSide::SkipIntroKey()};
    return hooks;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    using namespace carlot;
    std::string error;
    auto options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "carlot: " << error << " (carlot --help lists the options)\n";
        return 2;
    }
    if (options->Help) {
        std::cout << CommandLine::HelpText();
        return 0;
    }
    if (options->Version) {
        std::cout << CommandLine::VersionText();
        return 0;
    }
    if (options->AnalyticsDump) {
        // Reading only: a game running on the same data folder goes on undisturbed.
        const auto file = ResolveDataDir(options->DataDir) / Analytics::kFileName;
        if (std::string problem = AnalyticsOutbox::Dump(file, std::cout); !problem.empty()) {
            std::cerr << "carlot: " << problem << "\n";
            return 1;
        }
        return 0;
    }
    if (options->LogFile && !std::ofstream(*options->LogFile, std::ios::app)) {
        std::cerr << "carlot: cannot write the log file \"" << *options->LogFile << "\"\n";
        return 2;
    }

    // The game's own files, wherever it was installed or built; without them there is nothing to play.
    std::string assetsProblem;
    const auto assets = GameAssets::Find(options->Assets, assetsProblem);
    if (!assets) {
        std::cerr << "carlot: " << assetsProblem << "\n";
        return 2;
    }
    GameAssets::Use(*assets);

    // The game playing itself is a test of the game: it reaches no address but the loopback (the ad layer's
    // connectivity check and fetches are refused before any name is looked up).
    if (options->AutoplayMinutes) ::setenv("CARLOT_LOOPBACK_ONLY", "1", 1);
    // A replay runs as the recording ran, in a data folder of its own: the player's saved game is never touched.
    std::optional<Recording> replay;
    if (options->Replay) {
        std::string problem;
        replay = ReplayRunner::Open(*options->Replay, problem);
        if (!replay) {
            std::cerr << "carlot: " << problem << "\n";
            return 2;
        }
        ReplayRunner::Apply(*replay, *options);
        ::setenv("CARLOT_LOOPBACK_ONLY", "1", 1);
    }
    std::optional<FreshDataFolder> freshFolder;
    if ((options->AutoplayMinutes || options->Replay) && !options->DataDir) {
        freshFolder.emplace();
        if (freshFolder->Path().empty()) {
            std::cerr << "carlot: cannot make a data folder for the autoplay in "
                      << std::filesystem::temp_directory_path() << " (give one with --data-dir)\n";
            return 2;
        }
        options->DataDir = freshFolder->Path();
    }

    // One copy of the game per data folder, settled before anything reads the store: a second copy would save
    // over the first from what it read at its start. Window, headless runner and console all start here.
    EngineOptions engineOptions = options->ToEngineOptions();
    std::optional<DataDirLock> lock;
    std::string lockProblem;
    if (engineOptions.DataDir) {
        lock.emplace(*engineOptions.DataDir);
        if (lock->Result() == DataDirLock::Outcome::HeldByAnother) {
            std::cerr << "carlot: " << lock->Problem() << "\n";
#ifdef CARLOT_HAS_DESKTOP
            if (!options->Headless) {
                std::string text = lock->Problem() + ".";
                text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
                ShowErrorBox("Carlot is already running", text);
            }
#endif
            return kAlreadyRunning;
        }
        if (lock->Result() == DataDirLock::Outcome::Failed) {
            // Nothing would keep a second copy out: saving here could undo that copy's progress.
            lockProblem = lock->Problem();
            engineOptions.DataDir.reset();
        }
    }

    RegisterGameTypes();
    Engine engine(engineOptions);
    // A recording starts from the store as the engine found it; its replay from the same keys and values.
    if (replay) StoreSnapshot::Restore(engine.Prefs(), replay->Store);
    std::unique_ptr<RunRecorder> recorder;
    if (options->Record) {
        std::string problem;
        recorder = RunRecorder::Start(engine, *options, "console", problem);
        if (!recorder) {
            std::cerr << "carlot: " << problem << "\n";
            return 2;
        }
    }
    // The log files start with the lines the engine wrote while it was made (the store's opening lines).
    if (std::string problem = OpenLogFiles(engine.Logger(), *options, engineOptions.DataDir); !problem.empty()) {
        std::cerr << "carlot: " << problem << "\n";
        return 2;
    }
    if (!lockProblem.empty()) {
        engine.Logger().Error("Cannot lock the data folder (" + lockProblem +
                              "): this run keeps preferences in memory only");
        engine.Service<Notices>().Post(
            "Your progress will not be saved this run: the data folder cannot be locked against a second copy of "
            "the game (" +
            lockProblem + ").");
    }
    RegisterScenes(engine);
    RegisterTestCityScene(engine);
    ConfigureAdServices(engine, options->RemoteConfig);
    ConfigureConnectivityCheck(engine, options->ConnectivityChecks);
    ConfigureAnalytics(engine, options->AnalyticsEndpoint,
                       options->Headless ? std::optional<std::uint64_t>(options->Seed) : std::nullopt);
    if (options->AutoplayMinutes) return RunAutoplay(engine, *options, std::cout, std::cerr);

#ifdef CARLOT_HAS_DESKTOP
    if (!options->Headless) {
        // Only the window opens web pages in the player's browser; a headless run just notes them.
        engine.Service<WebOpener>().UseSystemOpener();
        DesktopOptions window;
        // A view of a place is a view of the play scene, whatever scene a start would open.
        const bool placeView = options->ScreenshotAt || options->ScreenshotSky;
        window.Scene = options->Scene.value_or(placeView ? std::string("GamePlay") : DefaultSceneName());
        window.Frames = options->Frames;
        if (options->Screenshot && !window.Frames) window.Frames = CommandLine::kDefaultFrames;
        window.Screenshot = options->Screenshot;
        if (options->ScreenshotAt || options->ScreenshotSky) {
            const std::string spot = options->ScreenshotAt.value_or("");
            const std::string sky = options->ScreenshotSky.value_or("");
            if (!spot.empty()) ScreenshotSpot::BeforeLoad(engine, spot);
            window.ArrangeView = [spot, sky](Engine& running) { return ScreenshotSpot::Arrange(running, spot, sky); };
        }
        window.FrameStats = options->FrameStats;
        window.FramePhases = options->FramePhases;
        window.RenderBench = options->RenderBench;
        return RunDesktop(engine, window, WindowHooks());
    }
#else
    if (!options->Headless) {
        engine.Logger().Quiet = options->UseConsole;
        engine.Logger().Info("this build has no window: running headless");
    }
#endif
    if (replay) return ReplayRunner::Run(engine, *options, *replay, std::cout, std::cerr);
    if (recorder) {
        const int code = RunHeadless(engine, *options, std::cin, std::cout, std::cerr, [&](std::string_view line) {
            recorder->Command(engine.Clock().FrameCount, line);
        });
        recorder->Finish(engine, std::cerr);
        return code;
    }
    return RunHeadless(engine, *options, std::cin, std::cout, std::cerr);
}
