#include "platform/core/WebOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Notices.h"

// POSIX leaves it to the program to declare this; the opener is started with the game's own
// environment.
extern char** environ;

namespace carlot {

namespace {

constexpr std::size_t kLongestAddress = 2048;
constexpr std::string_view kNeverInAddress = "\"<>\\^`{|}";

// Only `text` is lowered, so `prefix` must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// xdg-open with the address as its only argument, its output kept off the game's (the console's answers go to
// standard output). A small thread waits for it so that no finished opener is left behind.
std::string LaunchSystemOpener(const std::string& address) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    std::string program = "xdg-open";
    // No shell is involved, so characters such as & or ; in the address stay part of the one
    // argument.
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself. Success means only that the opener started;
    // its exit status is not looked at.
    if (error != 0) return "xdg-open could not be started (" + std::string(std::strerror(error)) + ")";
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so only EINTR tries again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

}  // namespace

WebOpener::WebOpener(Engine& engine) : m_engine(engine), m_log(engine.Logger()) {}

std::string WebOpener::Refusal(std::string_view address) {
    if (address.empty()) return "it is empty";
    if (address.size() > kLongestAddress) return "it is longer than " + std::to_string(kLongestAddress) + " characters";
    // Length of the matched scheme, so that the host check below starts right after the two
    // slashes.
    std::size_t schemeEnd = 0;
    if (StartsWithNoCase(address, "https://"))
        schemeEnd = 8;
    else if (StartsWithNoCase(address, "http://"))
        schemeEnd = 7;
    else
        return "only http:// and https:// addresses are opened";
    for (char c : address) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return "it holds a blank, a control character or a character beyond ASCII";
        if (kNeverInAddress.find(c) != std::string_view::npos)
            return std::string("it holds '") + c + "', which no web address holds";
    }
    std::string_view rest = address.substr(schemeEnd);
    if (rest.empty() || rest.find_first_of("/?#") == 0) return "it names no host";
    return {};
}

bool WebOpener::Open(std::string_view address) {
    if (std::string why = Refusal(address); !why.empty()) {
        m_log.Error("the web address \"" + OutsideText(address) + "\" is not opened: " + why);
        return false;
    }
    std::string accepted(address);
    if (!m_launcher) {
        m_log.Info("web page " + accepted + " not shown: this run has no browser to show it in");
        m_opened.push_back(accepted);
        return true;
    }
    if (std::string error = m_launcher(accepted); !error.empty()) {
        m_log.Error("cannot open the web page " + accepted + ": " + error);
        // The button did nothing the player could see: say why, and where the page is.
        m_engine.Service<Notices>().Post("This computer cannot show the web page " + accepted + ": " + error +
                                         ". Open the address in a browser yourself.");
        return false;
    }
    m_log.Info("opening the web page " + accepted);
    m_opened.push_back(std::move(accepted));
    return true;
}

void WebOpener::UseSystemOpener() {
    m_launcher = LaunchSystemOpener;
}

// An empty launcher puts Open() back to recording addresses without showing them.
void WebOpener::SetLauncher(Launcher launcher) {
    m_launcher = std::move(launcher);
}

}  // namespace carlot
