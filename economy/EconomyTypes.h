#pragma once

namespace carlot {

// The trading economy: cash, owned cars and the cars' own data. Adds each to the type registry, so the console, button
// wiring and delayed calls find it by name.
void RegisterEconomyTypes();

}  // namespace carlot
