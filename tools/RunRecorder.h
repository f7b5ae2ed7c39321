#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/Recording.h"

namespace carlot {

class Engine;
struct CommandLine;

// Writes a recording as the run goes (docs/replays.md): the header when it starts, a line per frame that had input,
// each flushed, and the end with the run's digest. A run that stops on the way leaves a recording without an end,
// which replays all the same.
class RunRecorder {
public:
    // The header, from the engine as it was made (its seed and store) and the game's build and assets. Returns
    // nothing and sets `problem` when the file cannot be written.
    static std::unique_ptr<RunRecorder> Start(Engine& engine, const CommandLine& options, std::string mode,
                                              std::string& problem);

    void Command(std::int64_t frame, std::string_view line);
    void Add(const Recording::Entry& entry);
    // The end line, and one line on `err` saying where the recording is.
    void Finish(Engine& engine, std::ostream& err);

    // What describes this game to a recording: the build and a digest of the assets folder in use.
    static Recording Describe(std::string mode);

private:
    RunRecorder() = default;

    std::filesystem::path m_path;
    std::ofstream m_out;
};

}  // namespace carlot
