#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

class Engine;
class Log;

// Opens web pages in the player's browser. Only http and https addresses are handed on, and only to the desktop's
// own opener (xdg-open) run directly with the address as its one argument, so no shell ever reads it. Anything
// else is refused with a log line. A service of the engine (engine.Service<WebOpener>()). Until the window turns
// on the system opener, a page is only noted: headless runs and tests never launch anything, and tests read what
// would have been opened.
class WebOpener {
public:
    explicit WebOpener(Engine& engine);

    // Hands `address` on. False, with a log line saying why, when it is refused or the opener cannot start; the
    // player is told in a notice when an address the game meant to open cannot be shown.
    bool Open(std::string_view address);
    // Why `address` is not one to open, or "" when it is: it must be http:// or https:// with a host, printable
    // ASCII without blanks or the characters no web address holds, at most 2048 characters.
    static std::string Refusal(std::string_view address);

    // What hands an accepted address to the system: "" or what went wrong.
    using Launcher = std::function<std::string(const std::string& address)>;
    void UseSystemOpener();  ///< the window's: xdg-open, started directly
    void SetLauncher(Launcher launcher);

    /// Every address accepted, oldest first (handed to the opener when there is one).
    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    Engine& m_engine;
    Log& m_log;
    Launcher m_launcher;
    std::vector<std::string> m_opened;
};

}  // namespace carlot
