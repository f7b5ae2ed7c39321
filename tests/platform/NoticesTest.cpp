#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Notices.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

TEST(Notices, EachIsShownOnceUntilDismissed) {
    Notices notices;
    EXPECT_EQ(notices.LastId(), 0u);
    const auto saving = notices.Post("Your progress will not be saved");
    const auto other = notices.Post("Something else");
    EXPECT_EQ(notices.Post("Your progress will not be saved"), saving);  // already up: not shown twice
    ASSERT_EQ(notices.Shown().size(), 2u);
    // Ids grow in the order of posting, so asking after the first id leaves only the second
    // notice, while 0, the last id of an empty list, gives both.
    EXPECT_EQ(notices.PostedAfter(saving).size(), 1u);
    EXPECT_EQ(notices.PostedAfter(0).size(), 2u);

    notices.Dismiss(saving);
    notices.Dismiss(12345);  // not shown: nothing happens
    ASSERT_EQ(notices.Shown().size(), 1u);
    EXPECT_EQ(notices.Shown()[0].Id, other);
    EXPECT_EQ(notices.Shown()[0].Text, "Something else");
    EXPECT_GT(notices.Post("Your progress will not be saved"), other);  // dismissed, then posted again: a new one
}

// The engine's notices service is where the store tells the player that progress is not saved.
TEST(Notices, TheEnginesServiceCarriesWhatTheStoreTells) {
    std::string pattern = (fs::temp_directory_path() / "carlot-notices-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_symlink(dir / "elsewhere.sqlite", dir / "preferences.sqlite");
    {
        EngineOptions options = testing::QuietOptions();
        options.DataDir = dir;
        Engine engine(options);
        const auto& shown = engine.Service<Notices>().Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, "Your progress will not be saved this run: the save file " +
                                     (dir / "preferences.sqlite").string() +
                                     " is a symbolic link, which the game does not follow.");
        EXPECT_FALSE(engine.Prefs().SavesToFile());
    }
    EXPECT_FALSE(fs::exists(dir / "elsewhere.sqlite"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace carlot
