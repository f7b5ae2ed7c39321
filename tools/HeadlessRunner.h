#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"

namespace carlot {

// Runs the game without a window: loads the chosen scene (--scene, else the default), then either steps
// --frames frames of 1/60 s or hands `in` to the console, whose output goes to `out`. Problems the player must
// fix (an unknown scene) are written to `err`. Pending preferences are saved at the end, as quitting the game
// does. `heard`, when given, hears each console line before it runs. Returns the process's exit code.
int RunHeadless(Engine& engine, const CommandLine& options, std::istream& in, std::ostream& out, std::ostream& err,
                const std::function<void(std::string_view line)>& heard = {});

}  // namespace carlot
