#pragma once

#include <vector>

#include "platform/ui/UiElement.h"

namespace carlot {

class Scene;
class SceneObject;
class UiText;

// The player's UI scale, put on the HUD for one drawing. The HUD's layout places every element on a 1280 x 720
// canvas fitted to the window; scaled, each group of elements (the cash box, the minimap, a panel, a column of
// buttons) grows or shrinks about the canvas's edge or middle it sits nearest to, so the cash box stays in its
// corner and a panel in the middle, and a group is moved back onto the canvas (and kept no larger than it) when
// it would leave it. Elements that cover the whole canvas stay as they are: the children of a bare frame are
// groups each, while a cover's (the pause panel's) grow together about the middle of what they cover, so that a
// column of buttons stays a column. While it lives the scene's rects and font sizes are the scaled ones; it puts them
// back when it ends, so the game never sees them.
class HudScaler {
public:
    static constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

    HudScaler(Scene& scene, float scale);
    ~HudScaler();
    HudScaler(const HudScaler&) = delete;
    HudScaler& operator=(const HudScaler&) = delete;

    // Where a group whose box is `rect` goes at `scale`: its box, and the scale it gets (less than `scale` when
    // the scaled box would not fit on the canvas).
    struct Placement {
        ScreenRect Box;
        float Scale = 1;
    };
    static Placement Place(const ScreenRect& rect, float scale);

private:
    void Visit(SceneObject& object, float scale);
    void ScaleGroup(SceneObject& object, const ScreenRect& from, const Placement& to);

    struct SavedRect {
        UiElement* Element;
        ScreenRect Rect;
    };
    struct SavedSize {
        UiText* Text;
        float FontSize;
    };
    std::vector<SavedRect> m_rects;  ///< valid while the scope lives: nothing of the game runs meanwhile
    std::vector<SavedSize> m_sizes;
};

}  // namespace carlot
