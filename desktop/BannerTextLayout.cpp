#include "desktop/BannerTextLayout.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        if (end > i) words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// At most `maxLines` lines no wider than `width`, broken between words. What does not fit ends the last line with an
// ellipsis after its last whole word that leaves room for it; a word wider than a whole line is left out with all
// that follows.
std::vector<std::string> Wrap(std::string_view text, int maxLines, float width, bool bold, float size,
                              const BannerTextLayout::Measure& measure) {
    std::vector<std::string> lines;
    const std::vector<std::string> words = Words(text);
    auto fits = [&](const std::string& line) { return measure(line, bold, size) <= width; };
    std::size_t next = 0;
    while (next < words.size() && static_cast<int>(lines.size()) < maxLines) {
        std::string line;
        while (next < words.size()) {
            std::string longer = line.empty() ? words[next] : line + " " + words[next];
            if (!fits(longer)) break;
            line = std::move(longer);
            ++next;
        }
        if (line.empty()) break;  // a word wider than the line
        lines.push_back(std::move(line));
    }
    if (next == words.size() || lines.empty()) return lines;
    // Shortened: whole words are taken off the last line until the ellipsis fits after what is left.
    std::string& last = lines.back();
    while (!fits(last + std::string(kEllipsis))) {
        const std::size_t space = last.rfind(' ');
        if (space == std::string::npos) {
            lines.pop_back();
            return lines;
        }
        last.erase(space);
    }
    last += kEllipsis;
    return lines;
}

}  // namespace

std::vector<BannerTextLayout::Line> BannerTextLayout::Lay(float width, float height, float fit, std::string_view title,
                                                          std::string_view text, const Measure& measure) {
    const float padX = std::max(4.0f, 8 * fit), padY = std::max(3.0f, 4 * fit);
    const float innerWidth = width - 2 * padX, innerHeight = height - 2 * padY;
    const float titleSize = std::clamp(std::min(height * 0.34f, width * 0.06f), kSmallestSize, 24 * fit + 4);
    const float textSize = std::max(kSmallestSize, titleSize * 0.72f);
    std::vector<Line> out;
    if (innerWidth <= 0 || innerHeight < titleSize) return out;

    // The title takes two lines at most, and leaves room for a line of the text where the strip has it.
    const int titleRoom = static_cast<int>(std::floor((innerHeight - textSize) / titleSize));
    const int titleLines = std::clamp(titleRoom, 1, 2);
    float y = padY;
    for (std::string& line : Wrap(title, titleLines, innerWidth, true, titleSize, measure)) {
        out.push_back({std::move(line), true, titleSize, padX, y});
        y += titleSize;
    }
    const int textLines = static_cast<int>(std::floor((padY + innerHeight - y) / textSize));
    for (std::string& line : Wrap(text, textLines, innerWidth, false, textSize, measure)) {
        out.push_back({std::move(line), false, textSize, padX, y});
        y += textSize;
    }
    return out;
}

}  // namespace carlot
