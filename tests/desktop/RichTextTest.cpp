/*
 * Checks the small markup used in texts, first as parsing and then as line breaking. ParseRichText
 * turns tagged text into runs of one colour and weight, StripRichText keeps just the readable
 * text, and LayoutRichText breaks runs into lines no wider than a given width. The layout takes
 * its measuring function as an argument, so the tests pass a fixed-width one and need no font.
 */
#include <gtest/gtest.h>

#include "desktop/RichText.h"
#include "desktop/RichTextLayout.h"

namespace carlot {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

TEST(RichText, TagsAreNeverShownAndStyleTheirRuns) {
    auto runs = ParseRichText("Offer <color=red>$5000</color> for the <b>Civic</b>!", kWhite);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0], (RichTextRun{"Offer ", kWhite, false}));
    EXPECT_EQ(runs[1], (RichTextRun{"$5000", kRed, false}));
    EXPECT_EQ(runs[2], (RichTextRun{" for the ", kWhite, false}));
    EXPECT_EQ(runs[3], (RichTextRun{"Civic", kWhite, true}));
    EXPECT_EQ(runs[4], (RichTextRun{"!", kWhite, false}));
}

// Known tags vanish even when unclosed, stray or carrying a bad value, while anything that isn't a
// complete known tag stays as text.
TEST(RichText, ShowsWhatThePlayerShouldRead) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"<color=#00FF00>Sold</color>", "Sold"},
        {"<color=\"yellow\"><b>Go!</b></color>", "Go!"},
        {"<color=notacolour>kept</color>", "kept"},  // misspelt colour: tag still hidden
        {"a < b and c > d", "a < b and c > d"},      // not tags
        {"I <3 cars", "I <3 cars"},
        {"<color=red>unclosed", "unclosed"},
        {"stray </color></b>end", "stray end"},
        {"<i>lean</i> <size=30>big</size>", "lean big"},
        {"<color=red", "<color=red"},  // no closing bracket: text
        {"<unknown>tag", "<unknown>tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StripRichText(c.text), c.shown);
    }
}

// Closing a colour restores the one around it, not the base colour: c is blue again after the red
// b, and d is white.
TEST(RichText, NestedColoursReturnToTheOuterOne) {
    auto runs = ParseRichText("<color=blue>a<color=#ff0000>b</color>c</color>d", kWhite);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].TextColor, (Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[1].TextColor, kRed);
    EXPECT_EQ(runs[2].TextColor, (Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[3].TextColor, kWhite);
}

// Names ignore case. Short hex forms double each digit, so the final 8 in #ff08 becomes 88, which
// is 136 of 255 for alpha. Five digits, non-hex digits and an empty name give no colour.
TEST(RichText, ColourForms) {
    const struct {
        const char* name;
        std::optional<Color> color;
    } cases[] = {
        {"RED", kRed},
        {"#FF0000", kRed},
        {"#f00", kRed},
        {"#ff000080", Color{1, 0, 0, 128 / 255.0f}},
        {"#ff08", Color{1, 1, 0, 136 / 255.0f}},
        {"#12345", std::nullopt},
        {"#gg0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseRichTextColor(c.name), c.color);
    }
}

// Every character is 10 wide, bold ones 12, so line widths are easy to read.
float Mono(std::string_view text, bool bold) {
    std::size_t chars = 0;
    // UTF-8 continuation bytes have the top bits 10 and are not counted, so é, two bytes long, is
    // one character.
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return static_cast<float>(chars) * (bold ? 12.0f : 10.0f);
}

// Joins the pieces of each line, dropping style, so that wrapping can be compared as plain
// strings.
std::vector<std::string> LineTexts(const std::vector<RichTextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string s;
        for (const auto& p : l.Pieces) s += p.Text;
        out.push_back(s);
    }
    return out;
}

TEST(RichTextLayout, WrapsBetweenWordsAcrossStyles) {
    // "Buy the " takes 80, and "red" in bold adds 36, which passes 100 and starts a new line.
    auto lines = LayoutRichText(ParseRichText("Buy the <b>red car</b> now please", kWhite), 100, Mono);
    EXPECT_EQ(LineTexts(lines), (std::vector<std::string>{"Buy the ", "red car ", "now please"}));
    EXPECT_FLOAT_EQ(lines[1].Width, 7 * 12);  // the space after "car" takes no room
    EXPECT_TRUE(lines[1].Pieces[0].Bold);
    EXPECT_FLOAT_EQ(lines[2].Width, 100);  // exactly full still fits
}

TEST(RichTextLayout, NewlinesAndOverlongWords) {
    // A width of 80 holds eight plain characters, so the 20-letter word is cut into 8, 8 and 4.
    // The double newline keeps an empty line.
    auto lines = LayoutRichText({{"ab\nSupercalifragilistic\n\nézé", kWhite, false}}, 80, Mono);
    EXPECT_EQ(LineTexts(lines), (std::vector<std::string>{"ab", "Supercal", "ifragili", "stic", "", "ézé"}));
}

}  // namespace
}  // namespace carlot
