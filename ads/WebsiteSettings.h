#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

class Log;

// The addresses a connectivity check tries, in order: the data asset "WebsiteSettingsData" of the game's resources.
struct WebsiteSettings {
    std::vector<std::string> websitesToPing;

    // Reads `name`.json from the resource folder. A missing or broken asset is logged and reads as no addresses.
    static WebsiteSettings Load(std::string_view name, Log& log);
    static std::filesystem::path ResourceFolder;  ///< the game's assets; tests point it at their own
};

}  // namespace carlot
