#pragma once

namespace carlot {

// The front end: the logo and splash scenes, the main menu, music and sound effects. Adds each to the type registry, so
// the console, button wiring and delayed calls find it by name.
void RegisterFrontendTypes();

}  // namespace carlot
