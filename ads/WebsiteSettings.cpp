#include "ads/WebsiteSettings.h"

#include "platform/core/Log.h"
#include "platform/store/Json.h"

namespace carlot {

std::filesystem::path WebsiteSettings::ResourceFolder;

std::vector<std::string> WebsiteSettings::Configured;

WebsiteSettings WebsiteSettings::Load(std::string_view name, Log& log) {
    WebsiteSettings settings;
    if (!Configured.empty()) {
        settings.websitesToPing = Configured;
        return settings;
    }
    const std::filesystem::path file = ResourceFolder / (std::string(name) + ".json");
    JsonDocument document = JsonDocument::ReadFile(file);
    if (!document.Ok()) {
        log.Error(file.filename().string() + " " + document.Failure() + ": no address to check the connection with");
        return settings;
    }
    for (const JsonValue& address : document.Root()["websitesToPing"].Elements())
        if (auto text = address.RequireText(); text && !text->empty()) settings.websitesToPing.push_back(*text);
    document.ReportNew([&](const std::string& problem) { log.Error(problem + ": that address is left out"); });
    return settings;
}

}  // namespace carlot
