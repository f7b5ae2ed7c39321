#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace carlot {

struct TypeInfo;

// The game's text console: one command per line, for scripted play, scenario tests and poking at a running
// scene. Every command's output ends with a line `ok` or `error: REASON`; a bad command never stops the console.
// `help` lists the commands. Values print as the reflection tables print them; an empty value prints no line.
class Console {
public:
    // While a console runs, the calendar the services read (the remote data's fetch time, a server's retry dates)
    // stands at kCalendar, so that every console run (a scenario file, the headless runner, the autoplay) prints the
    // same dates.
    static constexpr std::int64_t kCalendar = 1767225600;  ///< 2026-01-01 00:00 UTC
    explicit Console(Engine& engine);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Runs one command line and returns its output, every line ending in '\n'. Blank lines and lines starting
    // with '#' are ignored and give "".
    std::string Execute(std::string_view line);
    // Reads and runs commands until `quit`, the game asking to quit, or the end of the input; each command's
    // output is written and flushed as soon as it is done. `heard`, when given, hears each line before it runs
    // (a recording keeps them).
    void Run(std::istream& in, std::ostream& out, const std::function<void(std::string_view line)>& heard = {});
    // Set by `quit` or by the game asking to quit.
    bool Finished() const;

    // Warning and error lines of the log, and the player's notices, are copied to `stream` as they come (the runner
    // passes stderr), starting with any already waiting. Null stops the copying.
    void EchoWarningsTo(std::ostream* stream);
    void EchoWarnings();

    static std::string HelpText();

    // A command of the console, as `help` lists it.
    struct Command {
        std::string_view name;
        std::string_view usage;
        std::string_view summary;
        std::string (Console::*run)(std::string_view args, std::string& out);
    };
    // Every command, in the order `help` lists them.
    static const std::vector<Command>& Commands();

private:
    struct MemberTarget;
    static std::string Usage(std::string_view command);

    std::string ResolveMember(std::string_view memberText, MemberTarget& target);
    SceneObject* Object(std::string_view path, std::string& error);

    std::string RunScene(std::string_view args, std::string& out);
    std::string RunLoad(std::string_view args, std::string& out);
    std::string RunFrames(std::string_view args, std::string& out);
    std::string RunAdvance(std::string_view args, std::string& out);
    std::string RunQuit(std::string_view args, std::string& out);
    std::string RunCall(std::string_view args, std::string& out);
    std::string RunGet(std::string_view args, std::string& out);
    std::string RunSet(std::string_view args, std::string& out);
    std::string RunClick(std::string_view args, std::string& out);
    std::string RunType(std::string_view args, std::string& out);
    std::string RunEndEdit(std::string_view args, std::string& out);
    std::string RunActive(std::string_view args, std::string& out);
    std::string RunText(std::string_view args, std::string& out);
    std::string RunPos(std::string_view args, std::string& out);
    std::string RunRot(std::string_view args, std::string& out);
    std::string RunPlace(std::string_view args, std::string& out);
    std::string RunContact(std::string_view args, std::string& out);
    std::string RunPref(std::string_view args, std::string& out);
    std::string RunLog(std::string_view args, std::string& out);
    std::string RunFindTag(std::string_view args, std::string& out);
    std::string RunChildren(std::string_view args, std::string& out);
    std::string RunAds(std::string_view args, std::string& out);
    std::string RunHelp(std::string_view args, std::string& out);

    Engine& m_engine;
    bool m_quit = false;
    std::ostream* m_echo = nullptr;
    std::size_t m_echoed = 0;           ///< captured log lines already looked at for echoing
    std::uint64_t m_noticesEchoed = 0;  ///< the last notice looked at for echoing
};

}  // namespace carlot
