#pragma once

#include <string>

namespace carlot {

class Engine;
class Scene;
class UiButton;

// What the window asks of the game, answered in the game's terms: the entry point hands these to the window as its
// hooks, since the window knows no object, operation or key of the game's.
class WindowGameSide {
public:
    // The HUD buttons the window's keys press, or that open its settings panel: Esc pauses and resumes with the
    // HUD's Pause and Resume, the recover key presses the button that recovers the car, and the pause panel's and
    // the main menu's Settings open the window's settings.
    static bool Pauses(const UiButton& button);
    static bool Resumes(const UiButton& button);
    static bool RecoversCar(const UiButton& button);
    static bool OpensSettings(const UiButton& button);
    // The scene has the pause panel (the play scene has; the logo and the main menu have not).
    static bool HasPauseMenu(const Scene& scene);

    // A control mode chosen in the window's settings: with the main menu up, its own choice (the menu's marks and
    // the driving kit follow at once); elsewhere stored as the menu stores it, for the menu to apply when it next
    // opens. Kept at once, either way.
    static void ChooseControlMode(Engine& engine, int mode);
    // The window's settings closed. Opened over the main menu, they hid it as the menu's own settings do; the menu's
    // own way back brings it back.
    static void SettingsClosed(Engine& engine);

    // The keys of the game's own settings the window's settings panel shows too.
    static std::string GuideKey();
    static std::string ControlModeKey();
    static std::string SkipIntroKey();
};

}  // namespace carlot
