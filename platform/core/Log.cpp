#include "platform/core/Log.h"

#include <iostream>

namespace carlot {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string LogLineText(LogLevel level, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 10);
    line += '[';
    line += LogLevelName(level);
    line += "] ";
    line += text;
    return line;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level < MinimumLevel) return;
    m_captured.push_back({level, std::string(text)});
    if (Quiet && !m_file.is_open()) return;
    const std::string line = LogLineText(level, text);
    if (!Quiet) std::cerr << line << '\n';
    if (m_file.is_open()) m_file << line << '\n' << std::flush;
}

std::vector<LogLine> Log::TakeCaptured() {
    std::vector<LogLine> lines;
    lines.swap(m_captured);
    return lines;
}

void Log::SetFile(const std::string& path) {
    m_file.close();
    m_file.open(path, std::ios::app);
}

}  // namespace carlot
