#pragma once

#include <optional>

namespace carlot {

// How much memory of its own the graphics card has, in megabytes, as the driver of the current OpenGL context says
// it (NVIDIA's memory information, or Mesa's renderer query on X11); none when the driver does not say. Needs the
// window's context to be current.
std::optional<int> DriverGraphicsMemory();

}  // namespace carlot
