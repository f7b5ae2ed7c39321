#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace carlot {

// A recording of a run that a player can send: what it started from (seed, build, assets, the store) and what the
// player did frame by frame, ending with a digest of where the run got to. Written as JSON lines, one object a line:
// the header first, then one line per frame that had input, then the end. docs/replays.md describes the format.
class Recording {
public:
    static constexpr int kFormat = 1;
    static constexpr std::uintmax_t kLargestFile = 256u * 1024 * 1024;

    // One value of the store as the run found it.
    struct StoreValue {
        enum class Kind { Int, Float, Text };
        std::string Key;
        Kind Type = Kind::Int;
        std::int64_t Whole = 0;
        float Fraction = 0;
        std::string Text;
    };
    // What the player did in one frame: the frame's step as the engine took it (none: the fixed 1/60 s), a
    // console command given before it, and the window's inputs and deliveries as a JSON list.
    struct Entry {
        std::int64_t Frame = 0;
        std::optional<float> Step;
        std::optional<std::string> Command;
        std::string Inputs;  ///< a JSON list, "" for none
    };
    struct End {
        std::int64_t Frames = 0;
        std::string Digest;
        std::string State;  ///< the digest's parts in words, for a person reading the file
    };

    std::string Mode;  ///< "console" or "window"
    std::uint64_t Seed = 1;
    std::string Version;
    std::string Build;
    std::string Assets;
    std::string Scene;
    int FramesBefore = 0;  ///< frames the console ran before its first command
    std::vector<StoreValue> Store;
    std::vector<Entry> Entries;
    std::optional<End> Ending;  ///< none when the run stopped before it could write it

    // The lines as written, each ending in '\n'.
    std::string HeaderLine() const;
    static std::string EntryLine(const Entry& entry);
    static std::string EndLine(const End& end);

    // Reads a recording; on a file that is not one (missing, too large, not JSON lines, another format, a bad
    // field) returns nothing and sets `error` to what is wrong and where ("line 3: frame: expected a number").
    static std::optional<Recording> Read(const std::filesystem::path& file, std::string& error);
};

}  // namespace carlot
