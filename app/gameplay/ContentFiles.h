#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/store/Json.h"

namespace carlot {

class Engine;

// The play scene's content files (city, HUD, music), parsed once per run. Every load reads its files again and
// parses one again only when its text has changed, so a bus trip or an office arrival does not parse the whole city
// anew. A document on which a load found faults is parsed afresh the next time, so that each load reports them.
class ContentFiles {
public:
    explicit ContentFiles(Engine&) {}

    // The file's document, as JsonDocument::ReadFile gives it.
    JsonDocument Read(const std::filesystem::path& file);

private:
    struct Parsed {
        std::string text;
        JsonDocument document;
    };
    std::map<std::filesystem::path, Parsed> m_files;
};

}  // namespace carlot
