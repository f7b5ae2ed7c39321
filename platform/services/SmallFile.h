#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace carlot {

// The whole text of a small system file (/proc, /sys, /etc); empty when it cannot be read.
inline std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace carlot
