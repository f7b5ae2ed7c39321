#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Log.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

class LogFiles : public ::testing::Test {
protected:
    LogFiles() {
        // The X's are overwritten in place by mkdtemp, so the pattern has to be a string that can
        // be changed.
        std::string pattern = (fs::temp_directory_path() / "carlot-log-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        log.Quiet = true;
    }
    ~LogFiles() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    Log log;
};

// "[error] line NN" plus its line end is 16 bytes: a 40-byte file holds two lines, the third starts a new one.
// Outside text can neither start a line of its own nor reach the terminal as an escape sequence, and it ends.
TEST(OutsideText, ShowsOnlyPrintableAsciiAndEnds) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {"Banner_Ad_Active", "Banner_Ad_Active"}, {"x\n[error] forged line", "x?[error] forged line"},
        {"\x1b[2J\r\tbell\x07", "?[2J??bell?"},   {"caf\xc3\xa9\x7f", "caf???"},
        {std::string(170, 'k'), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OutsideText(c.text), c.shown ? c.shown : std::string(160, 'k') + "...");
    }
    EXPECT_EQ(OutsideText("a long text", 6), "a long...");
}

// "[error] line NN" plus its line end is 16 bytes: a 40-byte file holds two lines, the third starts a new one.
TEST_F(LogFiles, RotatesBeforeALineWouldPassTheSizeAndKeepsTheNewestFiles) {
    const fs::path file = dir / "carlot.log";
    ASSERT_EQ(log.AddFile(file, {40, 2, false}), "");
    // Nine lines fill the files in pairs: 10 and 11, 12 and 13, 14 and 15, 16 and 17, then 18
    // alone in the current file. The higher the number in a file's name, the older its lines.
    for (int i = 10; i < 19; ++i) log.Error("line " + std::to_string(i));

    EXPECT_EQ(Read(file), "[error] line 18\n");
    EXPECT_EQ(Read(dir / "carlot.log.1"), "[error] line 16\n[error] line 17\n");
    EXPECT_EQ(Read(dir / "carlot.log.2"), "[error] line 14\n[error] line 15\n");
    EXPECT_FALSE(fs::exists(dir / "carlot.log.3"));  // two kept: lines 10 to 13 are gone
}

TEST_F(LogFiles, AFileLeftFromAnEarlierRunCountsTowardsItsSize) {
    const fs::path file = dir / "carlot.log";
    // The old file holds 31 bytes and the new line needs 16. Together that is 47, past 40, so the
    // old content moves to .1 before anything is written.
    std::ofstream(file) << std::string(30, 'x') << '\n';
    ASSERT_EQ(log.AddFile(file, {40, 3, false}), "");
    log.Info("next run");
    EXPECT_EQ(Read(dir / "carlot.log.1"), std::string(30, 'x') + "\n");
    EXPECT_EQ(Read(file), "[info] next run\n");
}

// The engine writes its first lines (the store opening) before the command line's files can be added.
TEST_F(LogFiles, AFileAddedLaterStartsWithTheRunsFirstLines) {
    log.Error("Preferences file cannot be used");
    ASSERT_EQ(log.AddFile(dir / "a.log"), "");
    log.Info("playing");
    ASSERT_EQ(log.AddFile(dir / "b.log"), "");
    EXPECT_EQ(Read(dir / "a.log"), "[error] Preferences file cannot be used\n[info] playing\n");
    EXPECT_EQ(Read(dir / "b.log"), "[error] Preferences file cannot be used\n[info] playing\n");
    EXPECT_EQ(log.TakeCaptured().size(), 2u);  // the capture is unchanged by the files
}

TEST_F(LogFiles, ALateFileSaysHowManyLinesItMissed) {
    // Three more than the log holds for files added later, which gives the 3 in the note at the
    // end of the file.
    for (std::size_t i = 0; i < Log::kHeldLines + 3; ++i) log.Debug("x");
    ASSERT_EQ(log.AddFile(dir / "late.log"), "");
    std::string text = Read(dir / "late.log");
    EXPECT_TRUE(text.ends_with("[info] 3 lines written before this file was opened are not in it\n")) << text;
}

TEST_F(LogFiles, RefusesWhatItCannotWriteNamingTheFile) {
    // The link points to a file that does not exist. Opening it for writing would normally create
    // that file, so the later check that it is absent shows the link was not followed.
    fs::create_symlink(dir / "elsewhere", dir / "carlot.log");
    std::string problem = log.AddFile(dir / "carlot.log", {1024, 3, false});
    EXPECT_TRUE(problem.starts_with("cannot write the log file \"" + (dir / "carlot.log").string() + "\" ("))
        << problem;
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));

    EXPECT_NE(log.AddFile(dir / "no" / "such" / "folder.log"), "");
    log.Info("still logging");
    EXPECT_EQ(log.TakeCaptured().back().text, "still logging");
}

}  // namespace
}  // namespace carlot
