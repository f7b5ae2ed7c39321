#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

// How a house ad's title and text sit on its banner: sizes that grow with the strip and stay readable (never below
// kSmallestSize), the title in bold above the text, each broken into lines between words and shortened with an
// ellipsis after the last whole word that fits, so nothing stands outside the strip or is cut through a word.
class BannerTextLayout {
public:
    static constexpr float kSmallestSize = 12;  ///< window pixels: the least a player reads at arm's length

    // The drawn width of a text in the regular or bold face at a size in window pixels.
    using Measure = std::function<float(std::string_view text, bool bold, float size)>;

    struct Line {
        std::string Text;
        bool Bold = false;
        float Size = 0;      ///< window pixels; a line is as tall as its size
        float X = 0, Y = 0;  ///< from the strip's top-left corner
    };

    // The lines for a `width` x `height` strip, `fit` the window's scale against the 1280 x 720 canvas. A strip too
    // small for even one line of the title gets none.
    static std::vector<Line> Lay(float width, float height, float fit, std::string_view title, std::string_view text,
                                 const Measure& measure);
};

}  // namespace carlot
