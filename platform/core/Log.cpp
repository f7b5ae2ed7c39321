#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

std::string OutsideText(std::string_view text, std::size_t longest) {
    std::string shown;
    shown.reserve(std::min(text.size(), longest) + 3);
    for (char c : text.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte >= 0x7f ? '?' : c;
    }
    if (text.size() > longest) shown += "...";
    return shown;
}

std::string LogLineText(LogLevel level, std::string_view text) {
    std::string line;
    // Ten is the most that the level adds: "[warning] " is 1 + 7 + 2 characters.
    line.reserve(text.size() + 10);
    line += '[';
    line += LogLevelName(level);
    line += "] ";
    line += text;
    return line;
}

// One file the log appends to, moved aside and started again when it grows past its size. A file that cannot be
// written any more is given up with one line on stderr: the log never stops the game.
class Log::File {
public:
    File(std::filesystem::path path, LogFileOptions options) : m_path(std::move(path)), m_options(options) {}
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::string Open() {
        // O_APPEND puts each write at the current end of the file. O_NOFOLLOW makes open fail when
        // the last part of the path is a symbolic link.
        int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (m_options.FollowLinks ? 0 : O_NOFOLLOW);
        m_fd = ::open(m_path.c_str(), flags, 0600);
        if (m_fd < 0) return "cannot write the log file \"" + m_path.string() + "\" (" + std::strerror(errno) + ")";
        struct stat info {};
        // Text already in a regular file counts towards its size limit; anything else starts at 0.
        m_size = ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0;
        return {};
    }

    void WriteLine(const std::string& line) {
        if (m_fd < 0) return;
        const std::uintmax_t bytes = line.size() + 1;
        // With a limit of 100 and 95 bytes written, a 4-character line fits (4 + 1 + 95 = 100) and
        // a 5-character one rotates first. An empty file is never rotated, so a line longer than
        // the limit still goes out whole.
        if (m_options.RotateAtBytes > 0 && m_size > 0 && m_size + bytes > m_options.RotateAtBytes && !Rotate()) return;
        std::string withEnd = line + '\n';
        const char* data = withEnd.data();
        std::size_t left = withEnd.size();
        while (left > 0) {
            ssize_t written = ::write(m_fd, data, left);
            // A signal can interrupt the call before anything is written, and a write may take
            // only part of the data, so the loop goes on from where it stopped.
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return GiveUp(std::string("cannot be written (") + std::strerror(errno) + ")");
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        m_size += bytes;
    }

private:
    std::filesystem::path Numbered(int n) const { return m_path.string() + "." + std::to_string(n); }

    bool Rotate() {
        Close();
        // Oldest first, so that each move lands on a name already moved on (rename replaces it).
        for (int n = m_options.Keep - 1; n >= 1; --n) std::rename(Numbered(n).c_str(), Numbered(n + 1).c_str());
        // With Keep at 2, FILE.1 has just become FILE.2, so FILE can take the name FILE.1. With
        // Keep at 0 the old text is deleted.
        int moved = m_options.Keep > 0 ? std::rename(m_path.c_str(), Numbered(1).c_str()) : std::remove(m_path.c_str());
        // A file that is already gone needs no moving; Open creates it again.
        if (moved != 0 && errno != ENOENT) {
            GiveUp(std::string("cannot be moved aside (") + std::strerror(errno) + ")");
            return false;
        }
        if (auto problem = Open(); !problem.empty()) {
            std::cerr << "carlot: " << problem << ": no more log lines go there\n";
            return false;
        }
        m_size = 0;
        return true;
    }

    void GiveUp(const std::string& why) {
        Close();
        std::cerr << "carlot: the log file \"" << m_path.string() << "\" " << why << ": no more log lines go there\n";
    }

    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

    std::filesystem::path m_path;
    LogFileOptions m_options;
    int m_fd = -1;
    std::uintmax_t m_size = 0;
};

// Defined here because destroying m_files needs the complete File type, which the header only
// declares.
Log::Log() = default;
Log::~Log() = default;

void Log::Write(LogLevel level, std::string_view text) {
    // A line below the minimum leaves no trace, not even in the capture or in m_notHeld.
    if (level < MinimumLevel) return;
    m_captured.push_back({level, std::string(text)});
    const bool holding = m_held.size() < kHeldLines;
    // Nobody would read the formatted text, so it is only counted.
    if (Quiet && m_files.empty() && !holding) {
        ++m_notHeld;
        return;
    }
    std::string line = LogLineText(level, text);
    if (!Quiet) std::cerr << line << '\n';
    for (auto& file : m_files) file->WriteLine(line);
    if (holding)
        m_held.push_back(std::move(line));
    else
        ++m_notHeld;
}

std::vector<LogLine> Log::TakeCaptured() {
    std::vector<LogLine> lines;
    lines.swap(m_captured);
    return lines;
}

std::string Log::AddFile(const std::filesystem::path& path, LogFileOptions options) {
    auto file = std::make_unique<File>(path, options);
    if (auto problem = file->Open(); !problem.empty()) return problem;
    for (const auto& line : m_held) file->WriteLine(line);
    // Stands where the gap falls: after 520 lines, a new file gets the first 500, then a line
    // saying 20 are not in it.
    if (m_notHeld > 0)
        file->WriteLine(LogLineText(
            LogLevel::Info, std::to_string(m_notHeld) + " lines written before this file was opened are not in it"));
    m_files.push_back(std::move(file));
    return {};
}

}  // namespace carlot
