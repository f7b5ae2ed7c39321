#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// Where a HUD element sits on the screen, in units of a 1280 x 720 canvas (x right, y down from the top-left),
// scaled to the window by the renderer. Only the renderer reads it.
struct ScreenRect {
    float x = 0, y = 0, width = 100, height = 40;
};

class UiElement : public Component {
    CARLOT_COMPONENT(UiElement)
public:
    ScreenRect Rect;
    Color Background{0, 0, 0, 0};  ///< fill behind the element; alpha 0 draws none
    int Order = 0;                 ///< drawing order among siblings' elements, higher on top
    // Drawn, but the pointer and the keys go on reaching what is under it, and its own children too (a count-down
    // over the game).
    bool PassesInput = false;
};

}  // namespace carlot
