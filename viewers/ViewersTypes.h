#pragma once

namespace carlot {

// The showroom's viewers: the object inspector, the orbit camera and the showroom around them. Adds each to the
// type registry, so the console, button wiring and delayed calls find it by name.
void RegisterViewersTypes();

}  // namespace carlot
