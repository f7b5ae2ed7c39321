#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace carlot {

// The game's data folder of this run (scenes, layouts, cars, ads, the shipped remote switches). Found once at
// start-up: `--assets DIR`, then `CARLOT_ASSETS`, then the installed `../share/carlot` beside the executable, then
// the build tree named by `carlot-assets.txt` beside it; the first holding city.json wins.
class GameAssets {
public:
    static constexpr const char* kMarker = "city.json";
    static constexpr const char* kEnvironmentVariable = "CARLOT_ASSETS";
    static constexpr const char* kBuildTreeNote = "carlot-assets.txt";

    // The folder, or nothing with `error` naming every place tried.
    static std::optional<std::filesystem::path> Find(const std::optional<std::filesystem::path>& given,
                                                     std::string& error);
    // Makes `folder` the run's data folder, for the scene builders and for every service that reads a shipped file
    // (the house ads, the remote switches, the car catalogue, the cross promotions, the connectivity addresses).
    static void Use(const std::filesystem::path& folder);
    static const std::filesystem::path& Folder();

private:
    static std::filesystem::path s_folder;
};

}  // namespace carlot
