#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/store/Recording.h"

namespace carlot {

class Engine;
struct CommandLine;

// Plays a recording back (docs/replays.md): from the same seed and store, the same inputs in the same frames, then
// the digest of where it got to beside the recorded one.
class ReplayRunner {
public:
    // The recording, read and checked against this game: a file that is not a recording, or one made by another
    // version, build or assets, gives nothing and the reason in `problem`.
    static std::optional<Recording> Open(const std::filesystem::path& file, std::string& problem);
    // The run the recording was: its seed, scene and console.
    static void Apply(const Recording& recording, CommandLine& options);
    // Runs it on `engine`, made with Apply's options, and prints the digest; 0 when it ends where the recording
    // did, 1 when not.
    static int Run(Engine& engine, const CommandLine& options, const Recording& recording, std::ostream& out,
                   std::ostream& err);
};

}  // namespace carlot
