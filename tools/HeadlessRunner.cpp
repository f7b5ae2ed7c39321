#include "tools/HeadlessRunner.h"

#include <cstdint>
#include <ostream>

#include "app/Console.h"
#include "app/SceneRegistry.h"
#include "platform/core/Notices.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// Without a window the player's notices go to standard error, each once, as they are posted.
class NoticeEcho {
public:
    NoticeEcho(Engine& engine, std::ostream& err) : m_notices(engine.Service<Notices>()), m_err(err) {}
    void Echo() {
        for (const auto& notice : m_notices.PostedAfter(m_echoed)) m_err << "notice: " << notice.Text << '\n';
        if (m_notices.LastId() != m_echoed) m_err.flush();
        m_echoed = m_notices.LastId();
    }

private:
    Notices& m_notices;
    std::ostream& m_err;
    std::uint64_t m_echoed = 0;
};

void RunFrames(Engine& engine, int frames, bool keepLog, NoticeEcho* notices) {
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
        engine.Frame(kFrameSeconds);
        // Without a console nobody reads the captured lines back; they already went to stderr and the log files.
        if (!keepLog) engine.Logger().TakeCaptured();
        if (notices) notices->Echo();
    }
}

}  // namespace

int RunHeadless(Engine& engine, const CommandLine& options, std::istream& in, std::ostream& out, std::ostream& err,
                const std::function<void(std::string_view line)>& heard) {
    const std::string scene = options.Scene.value_or(DefaultSceneName());
    if (!engine.HasScene(scene)) {
        std::string names;
        for (const auto& name : engine.SceneNames()) names += (names.empty() ? "" : ", ") + name;
        err << "carlot: there is no scene named \"" << scene << "\" (scenes: " << names << ")\n";
        return 2;
    }
    engine.LoadSceneNow(scene);

    if (options.UseConsole) {
        // The console writes the notices with the warnings it copies to `err`.
        Console console(engine);
        console.EchoWarningsTo(&err);
        if (options.Frames) RunFrames(engine, *options.Frames, true, nullptr);
        console.Run(in, out, heard);
        engine.Prefs().Flush();
        console.EchoWarnings();
    } else {
        NoticeEcho notices(engine, err);
        notices.Echo();
        RunFrames(engine, options.Frames.value_or(CommandLine::kDefaultFrames), false, &notices);
        engine.Prefs().Flush();
        notices.Echo();
    }
    return 0;
}

}  // namespace carlot
