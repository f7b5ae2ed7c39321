#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace carlot {

// "Demo": a counter with a small HUD (a title, a counting button with its label, a locked button, an amount field
// that takes digits only, a hidden panel), a pad to move things onto and two tagged spots: the console's tests and
// its scenario file drive every kind of field, operation, button and path on it.
//   /Counter                DemoCounter
//   /Pad                    tag "Spot", turned 90 degrees
//   /Spots/A, /Spots/B      tag "Spot"; DemoCounter.Spots
//   /Hud/Title              UiText "Clicks: 0"; DemoCounter.Display
//   /Hud/ClickBtn(/Label)   UiButton -> DemoCounter.CountClick; DemoCounter.Button
//   /Hud/LockedBtn          UiButton -> DemoCounter.Add 10, not interactable
//   /Hud/AmountField        UiInputField, digits only, at most 6; end of edit -> DemoCounter.SetEntry
//   /Hud/Panel/CloseBtn     hidden panel; the button -> DemoCounter.TogglePanel; DemoCounter.Panel
void BuildDemoScene(Scene& scene);

// Registers DemoCounter among the types and "Demo" among the engine's scenes, beside the game's.
void RegisterDemoScene(Engine& engine);

}  // namespace carlot
