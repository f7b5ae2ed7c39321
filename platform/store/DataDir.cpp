#include "platform/store/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace carlot {

namespace {

std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    // Relative values are invalid for these variables and would make the data folder move with the working folder.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

bool IsFolder(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The player's saves are theirs alone: a data folder of theirs that others may enter loses the others' bits. A
// shared folder (sticky, such as /tmp) given as the data folder is not narrowed: that would lock everyone else out.
void NarrowToOwner(const std::filesystem::path& dir, const struct stat& info, Log& log) {
    const mode_t mode = info.st_mode & 07777;
    if ((mode & 077) == 0 || info.st_uid != geteuid() || (mode & S_ISVTX)) return;
    char modes[32];
    std::snprintf(modes, sizeof modes, "mode %04o", static_cast<unsigned>(mode));
    if (chmod(dir.c_str(), mode & 07700) != 0) {
        log.Warning("The data folder " + dir.string() + " is open to other users (" + modes +
                    ") and cannot be narrowed: " + std::strerror(errno));
        return;
    }
    char narrowed[16];
    std::snprintf(narrowed, sizeof narrowed, "%04o", static_cast<unsigned>(mode & 07700));
    log.Warning("The data folder " + dir.string() + " was open to other users (" + modes + "): narrowed it to " +
                narrowed);
}

std::filesystem::path HomeDir() {
    if (auto home = AbsoluteEnv("HOME")) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path ResolveDataDir(std::optional<std::filesystem::path> cliDataDir) {
    if (cliDataDir && !cliDataDir->empty()) return *cliDataDir;
    if (auto xdg = AbsoluteEnv("XDG_DATA_HOME")) return *xdg / "carlot";
    return HomeDir() / ".local" / "share" / "carlot";
}

std::string PrepareUserOnlyDir(const std::filesystem::path& dir, Log& log) {
    if (dir.empty()) return "The data folder is an empty path: give one with --data-dir";
    // Walk up to the first folder that exists, then make each missing one on the way back down.
    std::vector<std::filesystem::path> missing;
    for (auto at = dir; !at.empty(); at = at.parent_path()) {
        struct stat info {};
        if (stat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return "Cannot use " + dir.string() + " as the data folder: " + at.string() +
                       " is a file, not a folder; move it away or pass another --data-dir";
            if (at == dir) NarrowToOwner(dir, info, log);
            break;
        }
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // chmod after mkdir so that the umask cannot leave the owner without access.
        if (mkdir(it->c_str(), 0700) == 0 ? chmod(it->c_str(), 0700) == 0 : errno == EEXIST && IsFolder(*it)) continue;
        const int cause = errno;
        return "Cannot create the data folder " + dir.string() + ": " + it->string() + ": " + std::strerror(cause) +
               "; pass a writable --data-dir";
    }
    return {};
}

bool EnsureUserOnlyDir(const std::filesystem::path& dir, Log& log) {
    const std::string problem = PrepareUserOnlyDir(dir, log);
    if (!problem.empty()) log.Error(problem);
    return problem.empty();
}

}  // namespace carlot
