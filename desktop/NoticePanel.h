#pragma once

namespace carlot {

class Notices;

// The run's notices for the player (progress that is not saved, and why) as a plain panel across the top of the
// screen, in the HUD's dark style, over everything else; each notice has a Close button that dismisses it. Drawn
// with Dear ImGui inside its frame, so a click on the panel never reaches the HUD or the world.
class NoticePanel {
public:
    // `width` of the window in points; `scale` the HUD's canvas scale.
    void Draw(Notices& notices, float width, float scale);
};

}  // namespace carlot
