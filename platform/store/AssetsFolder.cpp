#include "platform/store/AssetsFolder.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace carlot {

namespace {

struct Place {
    std::string how;  ///< where the place came from, as the error names it
    std::filesystem::path folder;
    std::string missing;  ///< set when there was no folder to try at all
};

bool Holds(const std::filesystem::path& folder, const std::string& marker) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(folder / marker, ignored);
}

// The note's first line, without its line end; "" when there is no note or it names nothing.
std::string ReadNote(const std::filesystem::path& note) {
    std::ifstream in(note);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

std::optional<std::filesystem::path> AssetsFolder::Find(const Search& search, std::string& error) {
    std::vector<Place> places;
    if (search.Given) places.push_back({"--assets", *search.Given, ""});
    if (!search.EnvironmentVariable.empty()) {
        const char* value = std::getenv(search.EnvironmentVariable.c_str());
        if (value && *value) places.push_back({search.EnvironmentVariable, value, ""});
    }
    if (!search.Executable.empty()) {
        const std::filesystem::path bin = search.Executable.parent_path();
        places.push_back({"the installed data", (bin / ".." / "share" / search.InstalledName).lexically_normal(), ""});
        const std::filesystem::path note = bin / search.BuildTreeNote;
        const std::string named = ReadNote(note);
        if (named.empty())
            places.push_back({"the build tree", {}, "no " + note.string()});
        else
            places.push_back({"the build tree (" + note.string() + ")", named, ""});
    }
    for (const Place& place : places)
        if (place.missing.empty() && Holds(place.folder, search.Marker)) return place.folder;

    error = "cannot find the game's data (a folder holding " + search.Marker + "); tried";
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& place = places[i];
        error += (i ? ", " : " ") + place.how + ": " + (place.missing.empty() ? place.folder.string() : place.missing);
    }
    if (places.empty()) error += " nothing";
    error += ". Give the folder with --assets DIR or " +
             (search.EnvironmentVariable.empty() ? std::string("--assets") : search.EnvironmentVariable) + "=DIR";
    return std::nullopt;
}

std::filesystem::path AssetsFolder::RunningExecutable() {
    std::error_code failed;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : self;
}

}  // namespace carlot
