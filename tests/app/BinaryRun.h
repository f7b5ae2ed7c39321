#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace carlot::testing {

// What a run of the built game left: its exit code and what it printed.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `text` as one word of a shell command line, whatever it holds.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shell command's exit code and standard output (its standard error goes wherever the command sends it).
inline Outcome RunCommand(const std::string& command) {
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.out.append(buffer, n);
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The built game, run as a player's shell would, in a folder of the test's own that goes with the test.
class GameBinaryTest : public ::testing::Test {
protected:
    GameBinaryTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "carlot-binary-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~GameBinaryTest() override { std::filesystem::remove_all(dir); }

    // `carlot ARGS` with `input` on its standard input; no address but the loopback is reached.
    Outcome Run(const std::string& args, const std::string& input = "") {
        std::ofstream(dir / "input.txt") << input;
        const std::string command = "CARLOT_LOOPBACK_ONLY=1 " + Quote(CARLOT_BINARY) + " " + args + " <" +
                                    Quote((dir / "input.txt").string()) + " 2>" + Quote((dir / "stderr.txt").string());
        Outcome outcome = RunCommand(command);
        outcome.err = ReadFile(dir / "stderr.txt");
        return outcome;
    }

    std::filesystem::path dir;
};

}  // namespace carlot::testing
