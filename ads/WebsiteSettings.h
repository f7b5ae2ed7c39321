#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

class Log;

// The addresses a connectivity check tries, in order: the data asset "WebsiteSettingsData" of the game's resources,
// unless the run names its own.
struct WebsiteSettings {
    std::vector<std::string> websitesToPing;

    // The configured addresses when there are any, else `name`.json from the resource folder. A missing or broken
    // asset is logged and reads as no addresses.
    static WebsiteSettings Load(std::string_view name, Log& log);
    static std::filesystem::path ResourceFolder;  ///< the game's assets; tests point it at their own
    // The addresses the run's settings name (the store's "ConnectivityCheckUrls", --connectivity-check), for a
    // machine whose way out is not the one the shipped list assumes. With any, the check's answer alone decides
    // whether the ad layer counts a network as there: a loopback address that answers counts.
    static std::vector<std::string> Configured;
};

}  // namespace carlot
