#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

// Where the game's data files are, found at run time so that the game runs wherever it is put. The places are tried
// in this order and the first one holding `Marker` wins:
//   1. the folder given on the command line;
//   2. the folder named by the environment variable `EnvironmentVariable`;
//   3. `../share/<InstalledName>` from the executable's folder (an installed game: bin/ beside share/);
//   4. the folder named on the first line of the note `BuildTreeNote` beside the executable (the build writes one
//      naming the source tree's data, for a developer who runs the game from the build folder).
// It knows no file of the game: the caller names the one file that marks the folder.
class AssetsFolder {
public:
    struct Search {
        std::string Marker;                          ///< a file the folder must hold, e.g. "city.json"
        std::optional<std::filesystem::path> Given;  ///< from the command line
        std::string EnvironmentVariable;             ///< "" skips the environment
        std::filesystem::path Executable;            ///< the running executable; "" skips 3 and 4
        std::string InstalledName;                   ///< the folder under ../share
        std::string BuildTreeNote;                   ///< the note's file name beside the executable
    };

    // The first place that holds the marker; nothing, with `error` naming every place tried and why each failed.
    static std::optional<std::filesystem::path> Find(const Search& search, std::string& error);
    // The executable of this process (/proc/self/exe), or "" when it cannot be read.
    static std::filesystem::path RunningExecutable();
};

}  // namespace carlot
