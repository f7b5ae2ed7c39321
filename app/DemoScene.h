#pragma once

#include "platform/core/Scene.h"

namespace carlot {

// "Demo": a counter with a small HUD (a title, a counting button with its label, a locked button, an amount field
// that takes digits only, a hidden panel), a pad to move things onto and two tagged spots. It gives the headless
// runner and the console a live scene before the game's own scenes exist.
//   /Counter                DemoCounter
//   /Pad                    tag "Spot", turned 90 degrees
//   /Spots/A, /Spots/B      tag "Spot"; DemoCounter.Spots
//   /Hud/Title              UiText "Clicks: 0"; DemoCounter.Display
//   /Hud/ClickBtn(/Label)   UiButton -> DemoCounter.CountClick; DemoCounter.Button
//   /Hud/LockedBtn          UiButton -> DemoCounter.Add 10, not interactable
//   /Hud/AmountField        UiInputField, digits only, at most 6; end of edit -> DemoCounter.SetEntry
//   /Hud/Panel/CloseBtn     hidden panel; the button -> DemoCounter.TogglePanel; DemoCounter.Panel
void BuildDemoScene(Scene& scene);

}  // namespace carlot
