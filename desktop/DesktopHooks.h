#pragma once

#include <functional>

#include "desktop/DesktopSettings.h"
#include "desktop/HudInput.h"

namespace carlot {

class Engine;
class Scene;
class UiButton;

// What the window asks of the game, handed to it by the entry point: the window knows no object, field, operation
// or key of the game's and asks through these. A hook left empty is a question answered "no" (or a call that does
// nothing).
struct DesktopHooks {
    // What a HUD button is to the window beyond its own click: the one Esc pauses or resumes with, the one the
    // recover key presses, the one that opens the settings panel.
    std::function<HudInput::Role(const UiButton&)> ButtonRole;
    // The scene has a pause menu: the hint about the pause key comes with the first scene that has one.
    std::function<bool(const Scene&)> HasPauseMenu;
    // The player chose the driving control mode `mode` (0 to 2) in the settings panel: the game keeps it under
    // SettingKeys.ControlMode, and with the main menu up, its marks and the driving kit follow at once.
    std::function<void(Engine&, int mode)> ChooseControlMode;
    // The settings panel closed: opened over the main menu, the menu comes back.
    std::function<void(Engine&)> SettingsClosed;
    // The keys of the game's own settings the panel shows beside the window's.
    GameSettingKeys SettingKeys;
};

}  // namespace carlot
