#pragma once

#include <map>

#include "platform/math/Math.h"
#include "platform/ui/UiElement.h"

struct ImDrawList;
struct ImVec2;

namespace carlot {

class Engine;
class MinimapItem;
class MinimapRenderer;
class SceneRenderer;

// The minimap: the world seen from above around the shown minimap camera, rendered into a texture of its own, with
// the roads, the route lines, the places' names and the items (the player's arrow among them) drawn over it where
// the HUD places the minimap.
class MinimapView {
public:
    MinimapView() = default;
    ~MinimapView();
    MinimapView(const MinimapView&) = delete;
    MinimapView& operator=(const MinimapView&) = delete;

    // Renders every minimap on screen into its texture; `pixelsPerPoint` turns the HUD's points into pixels.
    void Render(Engine& engine, SceneRenderer& renderer, float hudScale, float pixelsPerPoint);
    // Where a minimap sits on the canvas: its object's UiElement, else the top right corner.
    static ScreenRect RectOf(const MinimapRenderer& minimap);
    // Draws one minimap into its rectangle of the HUD.
    void Paint(ImDrawList& list, Engine& engine, MinimapRenderer& minimap, float x0, float y0, float x1, float y1);
    // One item's icon centred at `at`, `r` pixels from its middle to its edge, heading along (`fx`, `fy`) on the
    // screen: the map draws it so, and the map's legend.
    static void DrawIcon(ImDrawList& list, const MinimapItem& item, ImVec2 at, float r, float fx, float fy);

private:
    struct Target {
        unsigned Framebuffer = 0;
        unsigned Texture = 0;
        unsigned Depth = 0;
        int Width = 0, Height = 0;
        bool Drawn = false;  ///< has this frame's picture
    };
    Target& TargetFor(const MinimapRenderer& minimap, int width, int height);
    static void Release(Target& target);

    std::map<const MinimapRenderer*, Target> m_targets;
};

}  // namespace carlot
