#pragma once

namespace carlot {

// Registers every component type of the runtime and of the game, folder by folder. Called once by the entry point,
// the tests and the benchmarks before any scene is built; calling it again changes nothing.
void RegisterGameTypes();

}  // namespace carlot
