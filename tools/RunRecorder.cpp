#include "tools/RunRecorder.h"

#include <ostream>

#include "app/BuildId.h"
#include "app/CommandLine.h"
#include "app/GameAssets.h"
#include "app/ReplayDigest.h"
#include "app/SceneRegistry.h"
#include "platform/core/Engine.h"
#include "platform/store/Digest.h"
#include "platform/store/StoreSnapshot.h"

namespace carlot {

Recording RunRecorder::Describe(std::string mode) {
    Recording recording;
    recording.Mode = std::move(mode);
    recording.Version = CARLOT_VERSION;
    recording.Build = BuildId::Get();
    recording.Assets = Digest::OfFolder(GameAssets::Folder());
    return recording;
}

std::unique_ptr<RunRecorder> RunRecorder::Start(Engine& engine, const CommandLine& options, std::string mode,
                                                std::string& problem) {
    std::unique_ptr<RunRecorder> recorder(new RunRecorder);
    recorder->m_path = *options.Record;
    recorder->m_out.open(recorder->m_path, std::ios::binary | std::ios::trunc);
    if (!recorder->m_out) {
        problem = "cannot write the recording \"" + recorder->m_path.string() + "\"";
        return nullptr;
    }
    Recording header = Describe(std::move(mode));
    header.Seed = options.Seed;
    header.Scene = options.Scene.value_or(DefaultSceneName());
    header.FramesBefore = options.UseConsole ? options.Frames.value_or(0) : 0;
    header.Store = StoreSnapshot::Take(engine.Prefs());
    recorder->m_out << header.HeaderLine() << std::flush;
    return recorder;
}

void RunRecorder::Command(std::int64_t frame, std::string_view line) {
    Recording::Entry entry;
    entry.Frame = frame;
    entry.Command = std::string(line);
    Add(entry);
}

void RunRecorder::Add(const Recording::Entry& entry) {
    m_out << Recording::EntryLine(entry);
    // A console command is flushed at once, so that a run that crashes still leaves what led up to it.
    if (entry.Command) m_out.flush();
}

void RunRecorder::Finish(Engine& engine, std::ostream& err) {
    const ReplayDigest digest = ReplayDigest::Of(engine);
    m_out << Recording::EndLine({engine.Clock().FrameCount, digest.Value, digest.State}) << std::flush;
    err << "recording: " << m_path.string() << " (" << engine.Clock().FrameCount << " frames, digest " << digest.Value
        << ")\n";
    if (!m_out) err << "carlot: the recording \"" << m_path.string() << "\" could not be written whole\n";
}

}  // namespace carlot
