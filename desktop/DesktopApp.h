#pragma once

namespace carlot {

class Engine;
struct CommandLine;

// The game in a window: opens it, loads the chosen scene (--scene, else the default), then runs the engine's
// frames on the wall clock, drawing the scene and its HUD, feeding input and playing the audio until the window
// closes or the game quits. With --screenshot it renders --frames frames and writes the last as a PNG; with
// --frame-stats it prints frame-time figures. Returns the process's exit code.
int RunDesktop(Engine& engine, const CommandLine& options);

}  // namespace carlot
