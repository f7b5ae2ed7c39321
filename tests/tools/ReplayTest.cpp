// Recordings as a player sends them: a console run recorded and replayed to the same digest, and recordings that are
// not what they should be (another build, other assets, damaged) refused with a message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/BinaryRun.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

using testing::Outcome;
using testing::Quote;
using testing::ReadFile;

// The console commands of a scenario file: its "> " lines.
std::string ScenarioCommands(const std::string& name) {
    std::istringstream in(ReadFile(fs::path(CARLOT_TESTS_DIR) / "scenarios" / name));
    std::string commands, line;
    while (std::getline(in, line))
        if (line.starts_with("> ")) commands += line.substr(2) + "\n";
    return commands;
}

class Replay : public testing::GameBinaryTest {
protected:
    std::string File(const std::string& name) const { return Quote((dir / name).string()); }
    // A short console run, recorded.
    std::string Recorded() {
        Outcome recorded = Run("--console --seed 5 --data-dir " + File("data") + " --record " + File("r.jsonl"),
                               "load GamePlay\nframes 20\nget PlayerWallet.Balance\n");
        EXPECT_EQ(recorded.exitCode, 0) << recorded.err;
        return ReadFile(dir / "r.jsonl");
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(Replay, AConsolePurchaseReplaysToTheSameDigest) {
    // The data folder starts with a saved game of its own: the replay starts from it without it.
    ASSERT_EQ(Run("--console --data-dir " + File("data"), "pref setfloat PlayerBalance 4200\nquit\n").exitCode, 0);
    Outcome recorded = Run("--console --data-dir " + File("data") + " --record " + File("buy.jsonl"),
                           ScenarioCommands("buy-from-seller.txt"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    EXPECT_NE(recorded.err.find("recording: "), std::string::npos) << recorded.err;

    Outcome replayed = Run("--replay " + File("buy.jsonl"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    // The console says the same, line for line, then where it got to: a car owned, and the same as recorded.
    ASSERT_TRUE(replayed.out.starts_with(recorded.out)) << replayed.out;
    const std::string tail = replayed.out.substr(recorded.out.size());
    EXPECT_NE(tail.find("cars: Car01 at "), std::string::npos) << tail;
    EXPECT_NE(tail.find("replay: the same as recorded\n"), std::string::npos) << tail;
    EXPECT_EQ(replayed.err.find("replay: \""), std::string::npos) << replayed.err;  // no command strayed
}

TEST_F(Replay, ARunThatEndsElsewhereIsSaidNotToMatch) {
    const std::string recording = Recorded();
    // Another end than the replay reaches, and a command moved to a later frame than it was given in.
    Write("moved.jsonl",
          Replaced(Replaced(recording, "\"digest\":\"", "\"digest\":\"0"), "{\"frame\":21,", "{\"frame\":22,"));
    Outcome moved = Run("--replay " + File("moved.jsonl"));
    EXPECT_EQ(moved.exitCode, 1);
    EXPECT_NE(moved.out.find("replay: NOT the same as recorded"), std::string::npos) << moved.out;
    EXPECT_NE(moved.err.find("was given in frame 22 of the recording and comes in frame 21"), std::string::npos)
        << moved.err;

    // A run that stopped while recording has no end to compare with.
    Write("cut.jsonl", recording.substr(0, recording.find("{\"end\"")));
    Outcome cut = Run("--replay " + File("cut.jsonl"));
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.out.find("the recording has no end"), std::string::npos) << cut.out;
}

TEST_F(Replay, RecordingsOfAnotherGameOrDamagedOnesAreRefused) {
    const std::string recording = Recorded();
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"another build", Replaced(recording, "\"build\":\"", "\"build\":\"x"), "was made by another build"},
        {"another version", Replaced(recording, "\"version\":\"", "\"version\":\"9"), "was made by another build"},
        {"other assets", Replaced(recording, "\"assets\":\"", "\"assets\":\"0"), "was made with other assets"},
        {"another format", Replaced(recording, "\"carlotReplay\":1", "\"carlotReplay\":2"), "format 2"},
        {"no recording", "{\"cars\":[]}\n", "not a Carlot recording"},
        {"empty", "", "is empty"},
        {"not JSON", Replaced(recording, "{\"frame\":21,", "{\"frame\":21,,"), "line 4: is not valid JSON"},
        {"bad frame", Replaced(recording, "{\"frame\":21,", "{\"frame\":\"x\","), "line 4: frame: expected"},
        {"frames going back", Replaced(recording, "{\"frame\":21,", "{\"frame\":0,"), "line 4: frame: goes back"},
        {"a line after the end", recording + "{\"frame\":99}\n", "after the end line"},
        {"binary", std::string("\0\xff\xfe carlot", 10), "line 1"},
    };
    for (const Case& c : cases) {
        Write("bad.jsonl", c.text);
        Outcome refused = Run("--replay " + File("bad.jsonl"));
        EXPECT_EQ(refused.exitCode, 2) << c.name << ": " << refused.out;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << c.name << ": " << refused.err;
        EXPECT_EQ(refused.out, "") << c.name;
    }
    Outcome missing = Run("--replay " + File("none.jsonl"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace carlot
