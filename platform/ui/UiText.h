#pragma once

#include <string>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// A HUD text. Rich-text tags (<color=red>, <color=#RRGGBB>, <b>) stay in the string; the renderer draws them.
class UiText : public Component {
    CARLOT_COMPONENT(UiText)
public:
    enum class Align { Left, Center, Right };

    std::string Text;
    float FontSize = 24;
    Color TextColor{1, 1, 1, 1};
    Align Alignment = Align::Center;
};

// Fills a text by its handle; a text the scene does not have is skipped.
void SetText(const Ref<UiText>& text, std::string value);

}  // namespace carlot
