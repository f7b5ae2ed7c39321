/*
 * Turns tagged text into runs of one colour and weight. ParseRichText scans once, gathering
 * characters in a buffer and closing it into a run at each recognised tag; colours live on a stack
 * and bold in a counter, so tags can nest and need not close in order. ReadTag decides what counts
 * as a tag, and ParseRichTextColor resolves colour values for it and for outside callers.
 * StripRichText reuses the same parser, so it drops exactly the tags that the drawn text hides.
 */
#include "desktop/RichText.h"

#include <algorithm>
#include <cctype>

namespace carlot {

namespace {

struct NamedColor {
    const char* name;
    unsigned rgb;
};

// The colour names the game's texts may use, with the values players know from the web's colour table.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},      {"white", 0xffffff},   {"yellow", 0xffff00},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which UTF-8 bytes can be where
    // char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseHex(std::string_view hex) {
    // The whole string is checked first, so `channel` below never meets the -1 of a bad digit.
    for (char c : hex)
        if (HexDigit(c) < 0) return std::nullopt;
    auto channel = [&](std::size_t i, std::size_t width) {
        // A single digit is doubled, as in the web's short form: 8 becomes 8 * 17 = 136, the same
        // as 88, and f becomes 255.
        if (width == 1) return static_cast<float>(HexDigit(hex[i]) * 17) / 255.0f;
        return static_cast<float>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f;
    };
    switch (hex.size()) {
        case 3:
            return Color{channel(0, 1), channel(1, 1), channel(2, 1), 1};
        case 4:
            return Color{channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1)};
        case 6:
            return Color{channel(0, 2), channel(2, 2), channel(4, 2), 1};
        case 8:
            return Color{channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2)};
        default:
            return std::nullopt;
    }
}

std::string_view Unquote(std::string_view value) {
    // Needs two characters, so a lone quote mark stays, as does a value whose first and last
    // quotes differ.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Dropped tags are recognised and hidden but change no style; None means the text is no tag and
// must be shown.
enum class TagKind { None, ColorOpen, ColorClose, BoldOpen, BoldClose, Dropped };

struct Tag {
    TagKind kind = TagKind::None;
    std::string_view value;
};

// Reads the tag that starts at text[0] == '<' and ends at text[length - 1] == '>'.
Tag ReadTag(std::string_view inner) {
    // `inner` is what stands between the brackets, without them. Only the name is lowered; the
    // value keeps its case.
    std::string name = Lower(inner.substr(0, inner.find('=')));
    bool hasValue = inner.find('=') != std::string_view::npos;
    std::string_view value = hasValue ? Unquote(inner.substr(inner.find('=') + 1)) : std::string_view{};
    // A name counts only with the right form: "<color>" without a value or "<b=1>" is no tag and
    // stays visible.
    if (name == "color" && hasValue) return {TagKind::ColorOpen, value};
    if (name == "/color" && !hasValue) return {TagKind::ColorClose, {}};
    if (name == "b" && !hasValue) return {TagKind::BoldOpen, {}};
    if (name == "/b" && !hasValue) return {TagKind::BoldClose, {}};
    if ((name == "i" || name == "/i" || name == "/size") && !hasValue) return {TagKind::Dropped, {}};
    if (name == "size" && hasValue) return {TagKind::Dropped, {}};
    return {};
}

}  // namespace

std::optional<Color> ParseRichTextColor(std::string_view name) {
    name = Unquote(name);
    // A leading # commits to hex; bad digits or a length other than 3, 4, 6 or 8 give nothing,
    // without trying the names.
    if (!name.empty() && name.front() == '#') return ParseHex(name.substr(1));
    std::string lower = Lower(name);
    for (const auto& named : kNamedColors)
        if (lower == named.name)
            return Color{static_cast<float>((named.rgb >> 16) & 0xff) / 255.0f,
                         static_cast<float>((named.rgb >> 8) & 0xff) / 255.0f,
                         static_cast<float>(named.rgb & 0xff) / 255.0f, 1};
    return std::nullopt;
}

std::vector<RichTextRun> ParseRichText(std::string_view text, Color baseColor) {
    std::vector<RichTextRun> runs;
    // The base colour at the bottom is never popped, so colors.back() is valid throughout.
    std::vector<Color> colors{baseColor};
    int boldDepth = 0;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        RichTextRun run{std::move(pending), colors.back(), boldDepth > 0};
        // A moved-from string has unspecified contents; clearing makes it empty for the next run.
        pending.clear();
        // Joins runs whose style did not change in the end: "a<i>b" is flushed at the dropped tag,
        // yet comes out as one run "ab".
        if (!runs.empty() && runs.back().TextColor == run.TextColor && runs.back().Bold == run.Bold)
            runs.back().Text += run.Text;
        else
            runs.push_back(std::move(run));
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i + 1);
            std::size_t nextOpen = text.find('<', i + 1);
            // The bracket must close before another one opens. In "a < b <b>c</b>" the first <
            // meets the next < before any >, so it is kept as text and the real tag is still
            // found.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                Tag tag = ReadTag(text.substr(i + 1, close - i - 1));
                if (tag.kind != TagKind::None) {
                    // The text gathered so far belongs to the style before the tag, so it is
                    // flushed before the style changes.
                    flush();
                    switch (tag.kind) {
                        case TagKind::ColorOpen:
                            // An unknown colour pushes the current one again, so its closing tag
                            // removes that copy and not the colour around it.
                            colors.push_back(ParseRichTextColor(tag.value).value_or(colors.back()));
                            break;
                        case TagKind::ColorClose:
                            if (colors.size() > 1) colors.pop_back();  // a stray closing tag changes nothing
                            break;
                        case TagKind::BoldOpen:
                            ++boldDepth;
                            break;
                        case TagKind::BoldClose:
                            boldDepth = std::max(0, boldDepth - 1);
                            break;
                        default:
                            break;
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        // A < that starts no known tag also lands here alone; the scan goes on with the character
        // after it.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The colour passed in is irrelevant, as only the runs' text is kept.
    for (const auto& run : ParseRichText(text, Color{})) out += run.Text;
    return out;
}

}  // namespace carlot
