#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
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

// Text from outside the game (a server's answer, a file, the store) as a log line may show it: every control
// character and every byte beyond ASCII becomes '?', so that no outside text can start a line of its own or send a
// terminal an escape sequence, and text past `longest` characters is cut, ending in "...". The game's own texts,
// multi-line ones included, go into the log as they are.
std::string OutsideText(std::string_view text, std::size_t longest = 160);

// A log line as it is printed everywhere (standard error, the log file, the console's `log`): "[error] TEXT".
std::string LogLineText(LogLevel level, std::string_view text);

// How a log file is kept. With RotateAtBytes, a line that would take the file past that size first moves it to
// FILE.1 (FILE.1 to FILE.2, and so on; Keep of them are kept, the oldest dropped) and starts a new FILE.
struct LogFileOptions {
    std::uintmax_t RotateAtBytes = 0;  ///< 0: the file only grows
    int Keep = 0;                      ///< rotated files kept beside the current one
    bool FollowLinks = true;           ///< false: a symbolic link at the path is refused
};

// The run's log: every line goes to the capture that tests and the console's `log` command read back, to stderr
// unless quiet, and to every log file added. The run's first lines (the store's opening lines among them, written
// while the engine is made, before anyone could add a file) are held, and a file added later starts with them.
class Log {
public:
    static constexpr std::size_t kHeldLines = 500;

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(LogLevel level, std::string_view text);
    void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Lines written since the last call, oldest first.
    std::vector<LogLine> TakeCaptured();
    const std::vector<LogLine>& Captured() const { return m_captured; }

    // Appends to `path` from now on, starting with the held lines. Returns "" or why the file cannot be written
    // (naming it); the log then goes on without it.
    std::string AddFile(const std::filesystem::path& path, LogFileOptions options = {});

    bool Quiet = false;  ///< no copy to stderr (tests, console, the window without --verbose)
    LogLevel MinimumLevel = LogLevel::Debug;

private:
    class File;

    std::vector<LogLine> m_captured;
    std::vector<std::string> m_held;  ///< the run's first lines, as printed
    std::size_t m_notHeld = 0;        ///< lines written after the held ones filled up
    std::vector<std::unique_ptr<File>> m_files;
};

}  // namespace carlot
