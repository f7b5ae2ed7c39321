#pragma once

namespace carlot {

// The runtime's own component types: the widgets, the world's pieces and the vehicle kit. Adds each to the type
// registry, so the console, button wiring and delayed calls find it by name.
void RegisterPlatformTypes();

}  // namespace carlot
