#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/RichText.h"

namespace carlot {

// A styled stretch placed on a line, x measured from the line's start.
struct RichTextPiece {
    std::string Text;
    Color TextColor;
    bool Bold = false;
    float X = 0;
    float Width = 0;
};

struct RichTextLine {
    std::vector<RichTextPiece> Pieces;
    float Width = 0;
};

// Breaks styled runs into lines no wider than maxWidth: at newlines, between words, and inside a word only when
// the word alone is wider than the line (never inside a UTF-8 character). `measure` gives the drawn width of a
// text in the regular or bold face.
using MeasureText = std::function<float(std::string_view text, bool bold)>;
std::vector<RichTextLine> LayoutRichText(const std::vector<RichTextRun>& runs, float maxWidth,
                                         const MeasureText& measure);

}  // namespace carlot
