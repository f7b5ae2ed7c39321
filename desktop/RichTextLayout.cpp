/*
 * Breaks styled runs into lines no wider than maxWidth where it can, using the caller's measure
 * function for widths. SplitWords cuts the runs into words with their trailing spaces;
 * LayoutRichText then places each on the current line, on a new one, or in pieces across several.
 * Neighbouring words of one style merge into one piece, which keeps the x of its first word.
 */
#include "desktop/RichTextLayout.h"

namespace carlot {

namespace {

struct Word {
    std::string text;  ///< a word with the spaces that follow it, or a single "\n"
    Color color;
    bool bold;
};

std::vector<Word> SplitWords(const std::vector<RichTextRun>& runs) {
    std::vector<Word> words;
    for (const auto& run : runs) {
        std::size_t i = 0;
        const std::string& t = run.Text;
        while (i < t.size()) {
            if (t[i] == '\n') {
                words.push_back({"\n", run.TextColor, run.Bold});
                ++i;
                continue;
            }
            // Spaces stay with the word before them: "go  home" gives "go  " and "home". The end
            // of a run also ends a word, since a word has one style.
            std::size_t end = i;
            while (end < t.size() && t[end] != ' ' && t[end] != '\n') ++end;
            while (end < t.size() && t[end] == ' ') ++end;
            words.push_back({t.substr(i, end - i), run.TextColor, run.Bold});
            i = end;
        }
    }
    return words;
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    // A stray continuation byte counts as one character, so the scan still advances.
    return 1;
}

std::string_view TrimTrailingSpaces(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<RichTextLine> LayoutRichText(const std::vector<RichTextRun>& runs, float maxWidth,
                                         const MeasureText& measure) {
    // Starts with one line, so empty text yields one empty line, and a final newline leaves an
    // empty line at the end.
    std::vector<RichTextLine> lines(1);
    float x = 0;
    auto newLine = [&] {
        lines.push_back({});
        x = 0;
    };
    auto place = [&](std::string text, const Word& style, float width) {
        auto& line = lines.back();
        if (!line.Pieces.empty() && line.Pieces.back().TextColor == style.color &&
            line.Pieces.back().Bold == style.bold) {
            line.Pieces.back().Text += text;
            line.Pieces.back().Width += width;
        } else {
            line.Pieces.push_back({std::move(text), style.color, style.bold, x, width});
        }
        // Advances by the full width, spaces included, so the next word starts after them.
        x += width;
        // Spaces at the end of a line take no room when the line is aligned.
        line.Width = line.Pieces.back().X + measure(TrimTrailingSpaces(line.Pieces.back().Text), style.bold);
    };

    for (const auto& word : SplitWords(runs)) {
        if (word.text == "\n") {
            newLine();
            continue;
        }
        float width = measure(word.text, word.bold);
        float inkWidth = measure(TrimTrailingSpaces(word.text), word.bold);
        // Only the ink has to fit. With maxWidth 100 and x 60, a word of 40 plus a space of 5 is
        // placed; x becomes 105 and the next visible word wraps.
        if (x + inkWidth <= maxWidth || (x == 0 && inkWidth <= maxWidth)) {
            place(word.text, word, width);
            continue;
        }
        if (x > 0 && inkWidth <= maxWidth) {
            newLine();
            place(word.text, word, width);
            continue;
        }
        // A word wider than a whole line: break it between characters.
        if (x > 0) newLine();
        std::string chunk;
        std::size_t i = 0;
        while (i < word.text.size()) {
            std::size_t n = Utf8Length(static_cast<unsigned char>(word.text[i]));
            std::string next = chunk + word.text.substr(i, n);
            // A chunk takes at least one character even if that alone is too wide; otherwise a
            // very narrow maxWidth would loop forever.
            if (!chunk.empty() && measure(TrimTrailingSpaces(next), word.bold) > maxWidth) {
                place(chunk, word, measure(chunk, word.bold));
                newLine();
                chunk.clear();
                // i has not moved, so the character that did not fit is tried again on the new
                // line.
                continue;
            }
            chunk = std::move(next);
            i += n;
        }
        // The remainder leaves its line open, so the following word can continue beside it.
        if (!chunk.empty()) place(chunk, word, measure(chunk, word.bold));
    }
    return lines;
}

}  // namespace carlot
