#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/DataDir.h"

namespace carlot {

namespace {

// The process id the holder wrote into the file, when it did.
std::string HolderOf(int fd) {
    char text[24] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string holder(text, static_cast<std::size_t>(n));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    for (char c : holder)
        if (c < '0' || c > '9') return {};
    return holder;
}

}  // namespace

DataDirLock::DataDirLock(const std::filesystem::path& dir) : m_file(dir / kFileName) {
    // Only a missing folder is made here: a folder that exists is left exactly as it is until the lock is held,
    // so that a copy of the game turned away changes nothing.
    if (struct stat info{}; stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Log quiet;
        quiet.Quiet = true;
        if (auto problem = PrepareUserOnlyDir(dir, quiet); !problem.empty()) {
            problem[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(problem[0])));
            m_problem = std::move(problem);
            return;
        }
    }
    m_fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The first failure says what is wrong: a read-only folder without the file fails the retry only as missing.
    const int cause = m_fd < 0 ? errno : 0;
    if (m_fd < 0 && (cause == EACCES || cause == EROFS))
        m_fd = ::open(m_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);  // a lock needs no write access
    if (m_fd < 0) {
        m_problem = "cannot open the lock file " + m_file.string() + ": " +
                    (cause == ELOOP ? std::string("it is a symbolic link, which the game does not follow")
                                    : std::string(std::strerror(cause)));
        return;
    }
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        if (cause == EWOULDBLOCK) {
            m_outcome = Outcome::HeldByAnother;
            const std::string holder = HolderOf(m_fd);
            m_problem = "the game is already running on the data folder " + dir.string() +
                        (holder.empty() ? "" : " (process " + holder + ")") +
                        ": close that copy first, or start this one with another --data-dir";
        } else {
            m_problem = "cannot lock " + m_file.string() + ": " + std::strerror(cause);
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_outcome = Outcome::Held;
    // Who holds it, for the message of a second copy; a lock file that cannot be written locks all the same.
    const std::string pid = std::to_string(getpid()) + "\n";
    [[maybe_unused]] const bool told =
        ftruncate(m_fd, 0) == 0 && pwrite(m_fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
}

DataDirLock::~DataDirLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace carlot
