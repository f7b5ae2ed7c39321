#include <gtest/gtest.h>

#include <sstream>

#include "desktop/BannerTextLayout.h"
#include "platform/store/Json.h"

namespace carlot {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Wider than the HUD's DejaVu faces on average: a layout that fits with it fits on screen.
float Measure(std::string_view text, bool bold, float size) {
    int glyphs = 0;
    for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;
    return static_cast<float>(glyphs) * size * (bold ? 0.68f : 0.62f);
}

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The words of a line, ellipsis off, stand in the source one after another from `from`: no word was cut.
bool WholeWordsFrom(const std::string& line, const std::vector<std::string>& source, std::size_t& from) {
    std::string plain = line;
    if (plain.size() >= kEllipsis.size() &&
        plain.compare(plain.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0)
        plain.erase(plain.size() - kEllipsis.size());
    for (const std::string& word : WordsOf(plain)) {
        if (from >= source.size() || source[from] != word) return false;
        ++from;
    }
    return true;
}

// Every banner the house network ships, on each strip a banner takes in a 1280 x 720 and a 1920 x 1080 window:
// readable sizes, every line inside the strip, no word cut, and the text shown where the strip has room for it.
TEST(BannerTextLayout, TheShippedBannersFitTheirStripsInWholeWords) {
    const JsonDocument ads = JsonDocument::ReadFile(std::filesystem::path(CARLOT_TEST_ASSETS_DIR) / "house_ads.json");
    ASSERT_TRUE(ads.Ok()) << ads.Error();
    const struct {
        const char* strip;
        float width, height, fit;
    } strips[] = {
        {"standard", 320, 50, 1}, {"standard, large window", 480, 75, 1.5f}, {"adaptive", 1280, 50, 1},
        {"native", 300, 250, 1},  {"native, large window", 450, 375, 1.5f},
    };
    int banners = 0;
    for (const JsonValue& ad : ads.Root()["ads"].Elements()) {
        bool banner = false;
        for (const JsonValue& format : ad["formats"].Elements()) banner |= format.Text() == "banner";
        if (!banner) continue;
        ++banners;
        const std::string title = ad["headline"].Text(), text = ad["body"].Text();
        for (const auto& s : strips) {
            SCOPED_TRACE(std::string(s.strip) + ": " + title);
            const auto lines = BannerTextLayout::Lay(s.width, s.height, s.fit, title, text, Measure);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_TRUE(lines.front().Bold);
            EXPECT_FALSE(lines.back().Bold);
            const std::vector<std::string> titleWords = WordsOf(title), textWords = WordsOf(text);
            std::size_t inTitle = 0, inText = 0;
            for (const auto& line : lines) {
                SCOPED_TRACE(line.Text);
                EXPECT_GE(line.Size, BannerTextLayout::kSmallestSize);
                EXPECT_GE(line.X, 0);
                EXPECT_GE(line.Y, 0);
                EXPECT_LE(line.X + Measure(line.Text, line.Bold, line.Size), s.width);
                EXPECT_LE(line.Y + line.Size, s.height);
                EXPECT_TRUE(line.Bold ? WholeWordsFrom(line.Text, titleWords, inTitle)
                                      : WholeWordsFrom(line.Text, textWords, inText));
            }
        }
    }
    EXPECT_GT(banners, 0);
}

TEST(BannerTextLayout, AWordWiderThanTheStripIsLeftOutNotCut) {
    const auto lines = BannerTextLayout::Lay(120, 50, 1, "Unbeatable", "Supercalifragilistic bargains", Measure);
    ASSERT_EQ(lines.size(), 1u);  // the title; the text's first word does not fit, and nothing after it is shown
    EXPECT_EQ(lines[0].Text, "Unbeatable");
    EXPECT_TRUE(BannerTextLayout::Lay(40, 10, 1, "Sale", "today", Measure).empty());  // not even the title's line
}

}  // namespace
}  // namespace carlot
