#pragma once

#include <filesystem>
#include <optional>

#include "platform/core/Log.h"

namespace carlot {

// Where the player's data lives: `--data-dir` when given, else `$XDG_DATA_HOME/carlot` (when set to an absolute
// path), else `$HOME/.local/share/carlot`. Only the path is worked out here; nothing is created.
std::filesystem::path ResolveDataDir(std::optional<std::filesystem::path> cliDataDir);

// Makes `dir` (and any missing parent) a folder only its owner can enter, mode 0700. A folder that already exists
// is left as it is. Returns false, with one error line naming the folder and the cause, when it cannot be made.
bool EnsureUserOnlyDir(const std::filesystem::path& dir, Log& log);

}  // namespace carlot
