#include "tools/ReplayRunner.h"

#include <ostream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/ReplayDigest.h"
#include "platform/core/Engine.h"
#include "platform/store/StoreSnapshot.h"
#include "tools/HeadlessRunner.h"
#include "tools/RunRecorder.h"

namespace carlot {

std::optional<Recording> ReplayRunner::Open(const std::filesystem::path& file, std::string& problem) {
    std::string error;
    auto recording = Recording::Read(file, error);
    const std::string named = "the recording \"" + file.string() + "\"";
    if (!recording) {
        problem = named + " " + (error.starts_with("line ") ? "is not a recording we can read: " + error : error);
        return std::nullopt;
    }
    if (recording->Mode != "console") {
        problem = named + " is of the window, and this game replays the console's recordings only";
        return std::nullopt;
    }
    const Recording here = RunRecorder::Describe(recording->Mode);
    if (recording->Version != here.Version || recording->Build != here.Build) {
        problem = named + " was made by another build of the game (" + recording->Version + ", " + recording->Build +
                  "; this is " + here.Version + ", " + here.Build + "): it replays only on the build that made it";
        return std::nullopt;
    }
    if (recording->Assets != here.Assets) {
        problem = named + " was made with other assets (digest " + recording->Assets + "; these are " + here.Assets +
                  "): it replays only on the assets it was made with";
        return std::nullopt;
    }
    return recording;
}

void ReplayRunner::Apply(const Recording& recording, CommandLine& options) {
    options.Seed = recording.Seed;
    options.Scene = recording.Scene;
    options.Headless = true;
    options.UseConsole = recording.Mode == "console";
    options.Frames = recording.FramesBefore;
}

int ReplayRunner::Run(Engine& engine, const CommandLine& options, const Recording& recording, std::ostream& out,
                      std::ostream& err) {
    std::ostringstream commands;
    for (const auto& entry : recording.Entries)
        if (entry.Command) commands << *entry.Command << '\n';
    std::istringstream in(commands.str());

    // Each command comes in the frame it came in when it was recorded; the first that does not is reported.
    std::size_t next = 0;
    bool strayed = false;
    auto heard = [&](std::string_view) {
        while (next < recording.Entries.size() && !recording.Entries[next].Command) ++next;
        if (next >= recording.Entries.size()) return;
        const auto& entry = recording.Entries[next++];
        if (!strayed && entry.Frame != engine.Clock().FrameCount) {
            strayed = true;
            err << "replay: \"" << *entry.Command << "\" was given in frame " << entry.Frame
                << " of the recording and comes in frame " << engine.Clock().FrameCount << " of the replay\n";
        }
    };
    const int code = RunHeadless(engine, options, in, out, err, heard);
    if (code != 0) return code;

    const ReplayDigest digest = ReplayDigest::Of(engine);
    out << "replay: digest " << digest.Value << " (" << digest.State << ")\n";
    if (!recording.Ending) {
        out << "replay: the recording has no end (the run stopped while recording): nothing to compare with\n";
        return 1;
    }
    if (recording.Ending->Digest == digest.Value && recording.Ending->Frames == engine.Clock().FrameCount) {
        out << "replay: the same as recorded\n";
        return 0;
    }
    out << "replay: recorded " << recording.Ending->Digest << " after " << recording.Ending->Frames << " frames ("
        << recording.Ending->State << ")\n";
    out << "replay: NOT the same as recorded (" << engine.Clock().FrameCount << " frames replayed)\n";
    return 1;
}

}  // namespace carlot
