#pragma once

namespace carlot {

// The play scene's controller and its small scripts. Adds each to the type registry, so the console, button wiring and
// delayed calls find it by name.
void RegisterWorldTypes();

}  // namespace carlot
