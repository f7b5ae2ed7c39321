#pragma once

#include "platform/core/Reflection.h"
#include "platform/minimap/MinimapCamera.h"

namespace carlot {

// The minimap on the screen. It shows exactly one minimap camera at a time: the walker's while walking, the car's
// while driving. Its place on the screen is the UiElement of its object; around the shown camera it draws the
// roads, the route lines and the minimap items that are on.
class MinimapRenderer : public Component {
    CARLOT_COMPONENT(MinimapRenderer)
public:
    Ref<MinimapCamera> ShownCamera;

    void Show(Ref<MinimapCamera> camera) { ShownCamera = camera; }
    // The camera to draw from: the shown one while it is enabled and on, else none (the minimap is blank).
    MinimapCamera* View() const;
};

}  // namespace carlot
