#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/gameplay/ContentFiles.h"
#include "platform/core/Engine.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {
namespace {

namespace fs = std::filesystem;

struct ContentDir {
    fs::path dir = fs::temp_directory_path() /
                   (std::string("carlot-content-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ContentDir() { fs::create_directories(dir); }
    ~ContentDir() { fs::remove_all(dir); }
    fs::path Write(const char* name, std::string_view text) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
        return dir / name;
    }
};

// A load parses a content file once; an edit of the file, even one that keeps its size, is read at the next load.
TEST(ContentFiles, AFileIsParsedAgainOnlyWhenItsTextChanges) {
    ContentDir content;
    Engine engine(QuietOptions());
    auto& files = engine.Service<ContentFiles>();
    fs::path city = content.Write("city.json", R"({"width": 12})");

    JsonDocument first = files.Read(city);
    JsonDocument again = files.Read(city);
    EXPECT_EQ(&first.Problems(), &again.Problems()) << "the same parse";
    EXPECT_EQ(again.Source(), "city.json");

    content.Write("city.json", R"({"width": 14})");
    EXPECT_EQ(files.Read(city).Root()["width"].Int(), 14);

    content.Write("city.json", "{\"width\": oops");
    EXPECT_EQ(files.Read(city).Error(), "not valid JSON (line 1, column 11)");
    fs::remove(city);
    EXPECT_EQ(files.Read(city).Error(), "cannot be read (" + city.string() + "): no such file or directory");
}

// Faults are reported by the load that finds them: a document with recorded faults is not handed out again.
TEST(ContentFiles, ADocumentWithFaultsIsParsedAfreshForTheNextLoad) {
    ContentDir content;
    Engine engine(QuietOptions());
    auto& files = engine.Service<ContentFiles>();
    fs::path city = content.Write("city.json", R"({"width": "wide"})");

    JsonDocument first = files.Read(city);
    EXPECT_EQ(first.Root()["width"].Int(12), 12);
    ASSERT_EQ(first.Problems().size(), 1u);
    JsonDocument next = files.Read(city);
    EXPECT_TRUE(next.Problems().empty());
    EXPECT_EQ(next.Root()["width"].Int(12), 12);
    EXPECT_EQ(next.Problems(), first.Problems());
}

}  // namespace
}  // namespace carlot::testing
