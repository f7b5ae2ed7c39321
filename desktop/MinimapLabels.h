#pragma once

#include <vector>

#include "platform/ui/UiElement.h"

namespace carlot {

// Where the minimap writes a place's name so that no icon hides it and it hides none.
class MinimapLabels {
public:
    // `name` centred on its place, moved to just under each icon it would cover (and on, under the next one it
    // meets there).
    static ScreenRect Place(ScreenRect name, const std::vector<ScreenRect>& icons);
};

}  // namespace carlot
