#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/AssetsFolder.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

// A game's tree: prefix/bin/carlot, the installed data in prefix/share/carlot, a source tree's data, a folder the
// player names, and one without the marker. Each place holds the marker only when a case says so.
class AssetsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "carlot-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const fs::path& folder : {bin(), installed(), source(), given(), empty()}) fs::create_directories(folder);
        ::unsetenv(kVariable);
    }
    void TearDown() override {
        ::unsetenv(kVariable);
        fs::remove_all(root);
    }

    static constexpr const char* kVariable = "CARLOT_ASSETS_UNDER_TEST";
    fs::path bin() const { return root / "prefix" / "bin"; }
    fs::path installed() const { return root / "prefix" / "share" / "carlot"; }
    fs::path source() const { return root / "src" / "assets"; }
    fs::path given() const { return root / "given"; }
    fs::path empty() const { return root / "empty"; }
    static void Mark(const fs::path& folder) { std::ofstream(folder / "city.json") << "{}"; }
    void Note(const fs::path& named) const { std::ofstream(bin() / "carlot-assets.txt") << named.string() << "\n"; }

    AssetsFolder::Search Search() const {
        AssetsFolder::Search search;
        search.Marker = "city.json";
        search.EnvironmentVariable = kVariable;
        search.Executable = bin() / "carlot";
        search.InstalledName = "carlot";
        search.BuildTreeNote = "carlot-assets.txt";
        return search;
    }

    fs::path root;
};

// Every place that holds the marker, and the one that wins: the earlier in the order, and never one without it.
TEST_F(AssetsFolderTest, TheFirstPlaceHoldingTheMarkerWins) {
    enum Where { Given = 1, Environment = 2, Installed = 4, Noted = 8 };
    const struct {
        int marked;
        bool giveEmptyFolder;  ///< --assets names a folder without the marker, which is passed over
        Where wins;
    } cases[] = {
        {Given | Environment | Installed | Noted, false, Given},
        {Environment | Installed | Noted, false, Environment},
        {Environment | Installed | Noted, true, Environment},
        {Installed | Noted, false, Installed},
        {Noted, true, Noted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "marked " << c.marked << ", empty folder given " << c.giveEmptyFolder);
        TearDown();
        SetUp();
        if (c.marked & Given) Mark(given());
        if (c.marked & Environment) {
            fs::create_directories(root / "env");
            Mark(root / "env");
        }
        if (c.marked & Installed) Mark(installed());
        if (c.marked & Noted) Mark(source());
        Note(source());
        ::setenv(kVariable, (root / "env").c_str(), 1);
        AssetsFolder::Search search = Search();
        search.Given = c.giveEmptyFolder ? empty() : given();
        std::string error;
        const auto found = AssetsFolder::Find(search, error);
        ASSERT_TRUE(found) << error;
        const fs::path expected = c.wins == Given         ? given()
                                  : c.wins == Environment ? root / "env"
                                  : c.wins == Installed   ? installed()
                                                          : source();
        EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(expected));
    }
}

// Nowhere holds it: one error that names every place tried, the missing note included, and how to give one.
TEST_F(AssetsFolderTest, NoPlaceIsOneErrorNamingEachTried) {
    ::setenv(kVariable, empty().c_str(), 1);
    AssetsFolder::Search search = Search();
    search.Given = given();
    std::string error;
    EXPECT_FALSE(AssetsFolder::Find(search, error));
    for (const std::string& named :
         {std::string("a folder holding city.json"), "--assets: " + given().string(),
          std::string(kVariable) + ": " + empty().string(), "the installed data: " + installed().string(),
          "the build tree: no " + (bin() / "carlot-assets.txt").string(), "--assets DIR or " + std::string(kVariable)})
        EXPECT_NE(error.find(named), std::string::npos) << named << "\n in: " << error;

    // A note naming a folder without the marker is named as tried, with the note it came from.
    Note(source());
    EXPECT_FALSE(AssetsFolder::Find(search, error));
    EXPECT_NE(error.find("carlot-assets.txt): " + source().string()), std::string::npos) << error;
}

TEST(AssetsFolder, TheRunningExecutableIsThisTestBinary) {
    const fs::path self = AssetsFolder::RunningExecutable();
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

}  // namespace
}  // namespace carlot
