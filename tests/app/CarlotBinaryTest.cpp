#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/BinaryRun.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

using testing::Outcome;
using testing::Quote;
using testing::ReadFile;

// The built game, run as a player's shell would, with `input` on its standard input.
class CarlotBinary : public testing::GameBinaryTest {
protected:
    std::string DataDir() const { return "--data-dir " + Quote((dir / "data").string()); }
};

TEST_F(CarlotBinary, ConsoleRunsAScriptThroughAPipeAndKeepsPreferences) {
    Outcome first = Run("--headless --console --scene Home " + DataDir(),
                        "# set up\n"
                        "scene\n"
                        "click /Screen/MainMenu/PrivacyPolicyBtn\n"
                        "click /Screen/PrivacyNotice/PrivacyNoticeBox/PrivacyNoticeCloseBtn\n"
                        "click /Screen/MainMenu/ExitBtn\n"
                        "active MenuHandler.QUit\n"
                        "nonsense here\n"
                        "pref setint Runs 1\n"
                        "log\n"
                        "quit\n"
                        "scene\n");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out,
              "Home\nok\n"
              "ok\n"
              "ok\n"
              "ok\n"
              "on\nok\n"
              "error: unknown command \"nonsense\" (help lists the commands)\n"
              "ok\n"
              "ok\n"
              "ok\n");
    EXPECT_EQ(first.err, "");

    // The end of the input ends the console as `quit` does.
    Outcome second = Run("--headless --console --scene Home " + DataDir(), "pref get Runs\n");
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "1\nok\n");
}

TEST_F(CarlotBinary, ExitCodesTellSuccessFromBadArguments) {
    const struct {
        std::string args;
        int exitCode;
        std::string out;
        std::string errHas;
    } cases[] = {
        {"--version", 0, std::string("carlot ") + CARLOT_VERSION + "\n", ""},
        {"--headless --frames 5 " + DataDir(), 0, "", ""},
        {"--headless --frames 3 --scene Home --seed 7 " + DataDir(), 0, "", ""},
        {"--frobnicate", 2, "", "carlot: unknown argument \"--frobnicate\" (carlot --help lists the options)\n"},
        {"--headless --seed", 2, "", "option --seed needs a value"},
        {"--headless --scene Nowhere " + DataDir(), 2, "", "there is no scene named \"Nowhere\" (scenes: "},
        {"--headless --log-file " + Quote((dir / "no/such/folder/log.txt").string()) + " " + DataDir(), 2, "",
         "cannot write the log file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_NE(outcome.err.find(c.errHas), std::string::npos) << outcome.err;
    }

    Outcome help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("usage: carlot [options]\n"));
    for (const char* option :
         {"--headless", "--console", "--seed N", "--data-dir DIR", "--frames N", "--scene NAME", "--log-file FILE",
          "--analytics-endpoint URL", "--analytics-dump", "--help", "--version"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(help.out.find(option), std::string::npos);
    }
}

// The analytics outbox of a data folder, read while nothing sends it: one JSON line per event, oldest first.
TEST_F(CarlotBinary, AnalyticsDumpPrintsTheOutboxAsJsonLines) {
    // No run has used this data folder yet: a dump with no events is a success with no output, not
    // an error.
    Outcome empty = Run("--analytics-dump " + DataDir());
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out, "");

    Outcome play = Run("--headless --console --scene GamePlay " + DataDir(),
                       "call ZeltAnalysisManager.CustomEvent PlayButton_Clicked\n"
                       "call ZeltAnalysisManager.AdAnalysis BANNER\n");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    Outcome dump = Run("--analytics-dump " + DataDir());
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    std::istringstream lines(dump.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("{\"sequence\":")) << line;
        const auto at = line.find("\"name\":\"");
        ASSERT_NE(at, std::string::npos) << line;
        // The marker is 8 characters long, so the name starts at at + 8 and runs to the next
        // quote. With at = 14 and the closing quote at 40, the length is 40 - 14 - 8 = 18, which
        // is PlayButton_Clicked.
        names.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"PlayButton_Clicked", "Ads_Analysis", "Game_Version"}));
    EXPECT_NE(dump.out.find("\"parameters\":[{\"name\":\"Ads\",\"value\":\"BANNER\"}]"), std::string::npos);

    std::ofstream(dir / "data" / "analytics-outbox.db", std::ios::trunc) << "not a database, only some words in a row";
    Outcome broken = Run("--analytics-dump " + DataDir());
    // An unreadable outbox ends with 1, while the bad arguments tested above end with 2, so a
    // script can tell them apart.
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("carlot: the analytics outbox "), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, "");
}

TEST_F(CarlotBinary, LogFileGetsEveryLineAndStderrTheConsolesWarnings) {
    fs::path logFile = dir / "run.log";
    Outcome outcome = Run("--headless --console --scene Home --log-file " + Quote(logFile.string()) + " " + DataDir(),
                          "click /Screen/QUit/QuitBox/QuitYesBtn\n"
                          "click /Screen/MainMenu/PrivacyPolicyBtn\n"
                          "call MenuHandler.Link ftp://example.org/x\n"
                          "quit\n");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out,
              "error: the button at /Screen/QUit/QuitBox/QuitYesBtn did nothing: it is hidden\n"
              "ok\nok\nok\n");
    const std::string refused =
        "[error] the web address \"ftp://example.org/x\" is not opened: only http:// and https:// addresses are "
        "opened\n";
    EXPECT_EQ(outcome.err, refused);
    EXPECT_EQ(ReadFile(logFile), refused);
}

// The store opens while the engine is made: its lines reach both log files all the same.
TEST_F(CarlotBinary, EveryLogFileHasTheStoresOpeningLines) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "preferences.sqlite") << "not a database at all, just some text";
    fs::path logFile = dir / "run.log";
    Outcome outcome = Run("--headless --frames 1 --scene Home --log-file " + Quote(logFile.string()) + " " + DataDir());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;

    const std::string opening =
        "[error] Preferences file " + (dir / "data" / "preferences.sqlite").string() + " cannot be used (";
    EXPECT_NE(ReadFile(logFile).find(opening), std::string::npos) << ReadFile(logFile);
    EXPECT_NE(ReadFile(dir / "data" / "carlot.log").find(opening), std::string::npos);
    // Without a window the lines are shown on standard error too, and the player's notice with them.
    EXPECT_NE(outcome.err.find(opening), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("notice: Your saved game could not be read"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace carlot
