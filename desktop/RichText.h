#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace carlot {

// One stretch of a HUD text drawn in a single style.
struct RichTextRun {
    std::string Text;
    Color TextColor;
    bool Bold = false;
    bool operator==(const RichTextRun&) const = default;
};

// Splits a HUD text into styled runs. The game writes its highlights as tags inside the text: <color=red>,
// <color=#RRGGBB>, <color=#RRGGBBAA> (also quoted, and the short #RGB forms), </color>, <b>, </b>; <i> and <size=..>
// are accepted and dropped. Recognised tags are never shown; a colour the game misspells keeps the colour around
// it. Anything else that merely looks like a tag ("<3", "a < b") is ordinary text.
std::vector<RichTextRun> ParseRichText(std::string_view text, Color baseColor);

// The text as the player reads it, without tags.
std::string StripRichText(std::string_view text);

// "red", "#ff8000", "#ff800080": what a colour tag names, or nothing when it names no colour.
std::optional<Color> ParseRichTextColor(std::string_view name);

}  // namespace carlot
