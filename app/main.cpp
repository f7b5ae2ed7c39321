#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameTypes.h"
#include "app/HeadlessRunner.h"
#include "app/SceneRegistry.h"
#include "platform/core/Engine.h"

#ifdef CARLOT_HAS_DESKTOP
#include "desktop/DesktopApp.h"
#include "desktop/DesktopOptions.h"
#endif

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
    if (options->LogFile && !std::ofstream(*options->LogFile, std::ios::app)) {
        std::cerr << "carlot: cannot write the log file \"" << *options->LogFile << "\"\n";
        return 2;
    }

    RegisterGameTypes();
    Engine engine(options->ToEngineOptions());
    if (options->LogFile) engine.Logger().SetFile(*options->LogFile);
    RegisterScenes(engine);

#ifdef CARLOT_HAS_DESKTOP
    if (!options->Headless) {
        DesktopOptions window;
        window.Scene = options->Scene.value_or(DefaultSceneName(engine));
        window.Frames = options->Frames;
        if (options->Screenshot && !window.Frames) window.Frames = CommandLine::kDefaultFrames;
        window.Screenshot = options->Screenshot;
        window.FrameStats = options->FrameStats;
        return RunDesktop(engine, window);
    }
#else
    if (!options->Headless) engine.Logger().Info("this build has no window: running headless");
#endif
    return RunHeadless(engine, *options, std::cin, std::cout, std::cerr);
}
