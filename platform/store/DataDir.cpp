#include "platform/store/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool EnsureUserOnlyDir(const std::filesystem::path& dir, Log& log) {
    if (dir.empty()) {
        log.Error("The data folder is an empty path: give one with --data-dir");
        return false;
    }
    // Walk up to the first folder that exists, then make each missing one on the way back down.
    std::vector<std::filesystem::path> missing;
    for (auto at = dir; !at.empty(); at = at.parent_path()) {
        struct stat info {};
        if (stat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                log.Error("Cannot use " + dir.string() + " as the data folder: " + at.string() +
                          " is a file, not a folder; move it away or pass another --data-dir");
                return false;
            }
            break;
        }
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // chmod after mkdir so that the umask cannot leave the owner without access.
        if (mkdir(it->c_str(), 0700) == 0 ? chmod(it->c_str(), 0700) == 0 : errno == EEXIST && IsFolder(*it)) continue;
        const int cause = errno;
        log.Error("Cannot create the data folder " + dir.string() + ": " + it->string() + ": " + std::strerror(cause) +
                  "; pass a writable --data-dir");
        return false;
    }
    return true;
}

}  // namespace carlot
