/*
 * Takes the lock on a data folder in a fresh temporary directory and checks who gets it, the
 * permissions left on disk and the exact messages for a lock that is refused. The first test
 * follows a lock from taking to release; the second sets up folders in which no lock can be had.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/store/DataDirLock.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

class DataDirLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's in place, so the string must be writable
        // and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "carlot-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }

    fs::path Dir;
};

// Each lock opens the file anew, as a second process would: flock tells them apart even within one process.
TEST_F(DataDirLockTest, OneHolderAtATimeAndTheSecondIsToldWho) {
    // Neither "share" nor "carlot" exists yet, so taking the lock has to create both.
    const fs::path data = Dir / "share" / "carlot";
    // Built inside the optional so that reset() below can end this lock's life in the middle of
    // the test.
    std::optional<DataDirLock> first(std::in_place, data);
    ASSERT_EQ(first->Result(), DataDirLock::Outcome::Held) << first->Problem();
    EXPECT_TRUE(first->Problem().empty());
    EXPECT_EQ(first->File(), data / "carlot.lock");
    struct stat info {};
    ASSERT_EQ(stat(data.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits: the folder, and below it the
    // lock file, are open to their owner only.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(first->File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    {
        DataDirLock second(data);
        EXPECT_EQ(second.Result(), DataDirLock::Outcome::HeldByAnother);
        // Both locks live in this process, so the holder named in the message is the test's own
        // process id.
        EXPECT_EQ(second.Problem(), "the game is already running on the data folder " + data.string() + " (process " +
                                        std::to_string(getpid()) +
                                        "): close that copy first, or start this one with another --data-dir");
    }
    // Destroying the holder releases the lock, and the next one gets it although the file was used
    // before.
    first.reset();
    DataDirLock after(data);
    EXPECT_EQ(after.Result(), DataDirLock::Outcome::Held) << after.Problem();
}

TEST_F(DataDirLockTest, ALockThatCannotBeHadSaysWhy) {
    std::ofstream(Dir / "a-file") << "not a folder";
    // The link's target does not exist, so opening the lock file through it with creation would
    // make "elsewhere"; the last check shows that it was not made.
    fs::create_symlink(Dir / "elsewhere", Dir / "carlot.lock");
    const struct {
        fs::path dir;
        std::string problem;
    } cases[] = {
        {Dir / "a-file", "cannot use " + (Dir / "a-file").string() +
                             " as the data folder: " + (Dir / "a-file").string() +
                             " is a file, not a folder; move it away or pass another --data-dir"},
        {Dir, "cannot open the lock file " + (Dir / "carlot.lock").string() +
                  ": it is a symbolic link, which the game does not follow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        DataDirLock lock(c.dir);
        EXPECT_EQ(lock.Result(), DataDirLock::Outcome::Failed);
        EXPECT_EQ(lock.Problem(), c.problem);
    }
    EXPECT_FALSE(fs::exists(Dir / "elsewhere"));
}

}  // namespace
}  // namespace carlot
