#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// A log line as it is printed everywhere (standard error, the log file, the console's `log`): "[error] TEXT".
std::string LogLineText(LogLevel level, std::string_view text);

// The run's log: every line goes to stderr (unless quiet), to the log file when one is set, and to the capture
// that tests and the console's `log` command read back.
class Log {
public:
    void Write(LogLevel level, std::string_view text);
    void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Lines written since the last call, oldest first.
    std::vector<LogLine> TakeCaptured();
    const std::vector<LogLine>& Captured() const { return m_captured; }

    void SetFile(const std::string& path);
    bool Quiet = false;  ///< no copy to stderr (tests, console)
    LogLevel MinimumLevel = LogLevel::Debug;

private:
    std::vector<LogLine> m_captured;
    std::ofstream m_file;
};

}  // namespace carlot
