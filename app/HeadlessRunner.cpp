#include "app/HeadlessRunner.h"

#include <ostream>

#include "app/Console.h"
#include "app/SceneRegistry.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

void RunFrames(Engine& engine, int frames, bool keepLog) {
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
        engine.Frame(kFrameSeconds);
        // Without a console nobody reads the captured lines back; they already went to stderr.
        if (!keepLog) engine.Logger().TakeCaptured();
    }
}

}  // namespace

int RunHeadless(Engine& engine, const CommandLine& options, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::string scene = options.Scene.value_or(DefaultSceneName(engine));
    if (!engine.HasScene(scene)) {
        std::string names;
        for (const auto& name : engine.SceneNames()) names += (names.empty() ? "" : ", ") + name;
        err << "carlot: there is no scene named \"" << scene << "\" (scenes: " << names << ")\n";
        return 2;
    }
    engine.LoadSceneNow(scene);

    if (options.UseConsole) {
        Console console(engine);
        console.EchoWarningsTo(&err);
        if (options.Frames) RunFrames(engine, *options.Frames, true);
        console.Run(in, out);
        engine.Prefs().Save();
        console.EchoWarnings();
    } else {
        RunFrames(engine, options.Frames.value_or(CommandLine::kDefaultFrames), false);
        engine.Prefs().Save();
    }
    return 0;
}

}  // namespace carlot
