#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace carlot {

// Where the player's data lives: `--data-dir` when given, else `$XDG_DATA_HOME/carlot` (when set to an absolute
// path), else `$HOME/.local/share/carlot`. Only the path is worked out here; nothing is created.
std::filesystem::path ResolveDataDir(std::optional<std::filesystem::path> cliDataDir);

// Makes `dir` (and any missing parent) a folder only its owner can enter, mode 0700. When `dir` already exists, is
// the user's and is open to others, it is narrowed to its owner's bits (a warning line says so); a shared folder
// with the sticky bit (/tmp) is left alone, as are the parents. Returns why the folder cannot be had, naming the
// folder and the cause, or "" when it is ready.
std::string PrepareUserOnlyDir(const std::filesystem::path& dir, Log& log);

// PrepareUserOnlyDir, with the reason it failed written as one error line. Returns whether the folder is ready.
bool EnsureUserOnlyDir(const std::filesystem::path& dir, Log& log);

}  // namespace carlot
