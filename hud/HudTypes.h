#pragma once

namespace carlot {

// The HUD's controller. Adds each to the type registry, so the console, button wiring and delayed
// calls find it by name.
void RegisterHudTypes();

}  // namespace carlot
