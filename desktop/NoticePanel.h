#pragma once

namespace carlot {

class Notices;

// The run's notices for the player (progress that is not saved, and why) as a plain panel across the screen, in
// the HUD's dark style, over everything else; each notice has a Close button that dismisses it. Drawn
// with Dear ImGui inside its frame, so a click on the panel never reaches the HUD or the world.
class NoticePanel {
public:
    // `width` and `height` of the window in points; `scale` the HUD's canvas scale. In play the panel stands below
    // the HUD's top row; elsewhere (the main menu, whose title is at the top) along the bottom of the window.
    void Draw(Notices& notices, float width, float height, float scale, bool inPlay);
    // Enter, the key its Close shows: the first notice shown is dismissed. False when none is shown.
    static bool ClosePressed(Notices& notices);
};

}  // namespace carlot
