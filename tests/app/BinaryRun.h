#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace carlot::testing {

// What a run of the built game left: its exit code and what it printed.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `text` as one word of a shell command line, whatever it holds.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace carlot::testing
