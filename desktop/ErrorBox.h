#pragma once

#include <string>

namespace carlot {

// A message box for a problem that stops the game before its window opens (another copy already running on the
// data folder), so that a player who started it from a menu sees why nothing came up. Waits until it is closed;
// without a display it does nothing (the message is on standard error as well).
void ShowErrorBox(const std::string& title, const std::string& text);

}  // namespace carlot
