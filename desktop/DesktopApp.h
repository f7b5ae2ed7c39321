#pragma once

namespace carlot {

class Engine;
struct DesktopHooks;
struct DesktopOptions;

// The game in a window: opens it, loads the chosen scene, then runs the engine's frames on the wall clock, drawing
// the scene and its HUD, feeding input and playing the audio until the window closes or the game quits. Asked for a
// screenshot it renders the frames asked for and writes the last as a PNG; asked for frame statistics it prints
// frame-time figures. What it must know of the game it asks through `hooks`. Returns the process's exit code.
int RunDesktop(Engine& engine, const DesktopOptions& options, const DesktopHooks& hooks);

}  // namespace carlot
