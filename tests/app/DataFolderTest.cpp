#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built game started as a player's terminal would, its console fed line by line through a pipe, so that two
// copies can be run side by side and told what to do in turn.
class RunningCopy {
public:
    RunningCopy(const std::vector<std::string>& args, const fs::path& errFile) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            for (int fd : {in[0], in[1], out[0], out[1], err}) ::close(fd);
            // No display: a message box of a copy turned away would wait for a click that never comes.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::vector<char*> argv{const_cast<char*>(CARLOT_BINARY)};
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(CARLOT_BINARY, argv.data());
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~RunningCopy() {
        if (m_pid > 0 && !m_finished) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0) ::close(m_in);
        if (m_out >= 0) ::close(m_out);
    }
    pid_t Pid() const { return m_pid; }

    // Runs one console command and returns its output up to its "ok" or "error" line; "" once the copy has ended.
    std::string Command(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
        std::string output;
        while (true) {
            const auto end = output.rfind('\n', output.size() - 1);
            const auto last = output.substr(
                end == std::string::npos || output.size() < 2 ? 0 : output.rfind('\n', output.size() - 2) + 1);
            if (!output.empty() && output.back() == '\n' && (last == "ok\n" || last.starts_with("error: ")))
                return output;
            pollfd ready{m_out, POLLIN, 0};
            if (poll(&ready, 1, 30'000) <= 0) return output + "(no answer in 30 s)";
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0) return output;
            output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Ends its input, as closing the terminal would, and returns its exit code.
    int Finish() {
        ::close(m_in);
        m_in = -1;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_finished = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    bool m_finished = false;
};

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "carlot-folder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Data = Dir / "data";
        m_pipeHandler = signal(SIGPIPE, SIG_IGN);  // writing to a copy that was turned away
    }
    void TearDown() override {
        signal(SIGPIPE, m_pipeHandler);
        fs::remove_all(Dir);
    }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Data))
            if (entry.path().filename() != "preferences.sqlite-shm")  // shared memory of the running copy
                files[entry.path().filename().string()] = ReadFile(entry.path());
        return files;
    }

    fs::path Dir, Data;

private:
    sighandler_t m_pipeHandler = SIG_DFL;
};

// As filed: copy B starts on the folder copy A plays in; A buys a car (20000 -> 7000), B pays a bus fare. B would
// have saved its balance over A's, from what it read at its start (19990, and the car A paid for). B is turned
// away before it reads anything, and A's payment stays.
TEST_F(DataFolder, ASecondCopyIsTurnedAwayAndThePaymentStays) {
    const std::vector<std::string> console{"--headless", "--console", "--data-dir", Data.string()};
    RunningCopy a(console, Dir / "a.err");
    ASSERT_EQ(a.Command("pref setfloat PlayerBalance 20000"), "ok\n");
    ASSERT_EQ(a.Command("load GamePlay"), "ok\n");
    ASSERT_EQ(a.Command("frames 2"), "ok\n");
    const auto before = Files();

    const std::string turnedAway = "carlot: the game is already running on the data folder " + Data.string() +
                                   " (process " + std::to_string(a.Pid()) +
                                   "): close that copy first, or start this one with another --data-dir\n";
    RunningCopy b(console, Dir / "b.err");
    EXPECT_EQ(b.Command("frames 2"), "");
    EXPECT_EQ(Files(), before);  // B left the store, its log and the lock exactly as they were
    EXPECT_EQ(a.Command("call PlayerWallet.DeductMoney 13000"), "ok\n");
    EXPECT_EQ(b.Command("call PlayerWallet.DeductMoney 10"), "");
    EXPECT_EQ(b.Finish(), 3);
    EXPECT_EQ(ReadFile(Dir / "b.err"), turnedAway);

    // Without a console, and with a window asked for, the same (no display here: the message box cannot show).
    for (const auto& args : {std::vector<std::string>{"--headless", "--frames", "5", "--data-dir", Data.string()},
                             std::vector<std::string>{"--frames", "5", "--data-dir", Data.string()}}) {
        RunningCopy c(args, Dir / "c.err");
        EXPECT_EQ(c.Finish(), 3);
        EXPECT_EQ(ReadFile(Dir / "c.err"), turnedAway);
    }

    EXPECT_EQ(a.Command("get PlayerWallet.Balance"), "7000\nok\n");
    EXPECT_EQ(a.Command("quit"), "ok\n");
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(ReadFile(Dir / "a.err"), "");
    Log log;
    log.Quiet = true;
    EXPECT_EQ(PreferencesStore(Data / "preferences.sqlite", log).GetFloat("PlayerBalance"), 7000.0f);

    RunningCopy later({"--headless", "--frames", "1", "--data-dir", Data.string()}, Dir / "later.err");
    EXPECT_EQ(later.Finish(), 0);
}

// Without a window the player reads the notices on standard error, with the one log line that goes with each; the
// game plays on, keeping its preferences in memory.
TEST_F(DataFolder, WhatKeepsProgressFromBeingSavedIsToldOnStandardError) {
    fs::create_directory(Data);
    fs::permissions(Data, fs::perms::owner_all);
    fs::create_symlink(Dir / "elsewhere.sqlite", Data / "preferences.sqlite");
    std::ofstream(Dir / "a-file") << "not a folder";
    const std::string link = "Preferences file " + (Data / "preferences.sqlite").string() +
                             " is a symbolic link, which the game does not follow";
    const std::string file = (Dir / "a-file").string();
    const std::string noFolder = "cannot use " + file + " as the data folder: " + file +
                                 " is a file, not a folder; move it away or pass another --data-dir";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--headless", "--frames", "3", "--data-dir", Data.string()},
         "[error] " + link + ": this run keeps preferences in memory only\n" +
             "notice: Your progress will not be saved this run: the save file " +
             (Data / "preferences.sqlite").string() + " is a symbolic link, which the game does not follow.\n"},
        {{"--headless", "--console", "--data-dir", Data.string()},
         "[error] " + link + ": this run keeps preferences in memory only\n" +
             "notice: Your progress will not be saved this run: the save file " +
             (Data / "preferences.sqlite").string() + " is a symbolic link, which the game does not follow.\n"},
        {{"--headless", "--frames", "3", "--data-dir", file},
         "[error] Cannot lock the data folder (" + noFolder + "): this run keeps preferences in memory only\n" +
             "notice: Your progress will not be saved this run: the data folder cannot be locked against a second "
             "copy of the game (" +
             noFolder + ").\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        RunningCopy copy(c.args, Dir / "err");
        if (c.args[1] == "--console") {
            EXPECT_EQ(copy.Command("pref setint Runs 1"), "ok\n");
        }
        EXPECT_EQ(copy.Finish(), 0);
        // What keeps progress from being saved comes first and once; a headless run's log goes on after it.
        const std::string err = ReadFile(Dir / "err");
        EXPECT_EQ(err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(err.find("notice: ", c.err.size()), std::string::npos) << err;
    }
    EXPECT_FALSE(fs::exists(Dir / "elsewhere.sqlite"));
    EXPECT_EQ(ReadFile(Dir / "a-file"), "not a folder");
}

}  // namespace
}  // namespace carlot
