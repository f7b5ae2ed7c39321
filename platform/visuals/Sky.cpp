#include "platform/visuals/Sky.h"

namespace carlot {

// Built up front, so Current has a sky before any Set.
Sky::Sky(Engine&) : m_default(Material::Create("Daylight", {0.32f, 0.55f, 0.86f, 1}, {0.78f, 0.86f, 0.94f, 1})) {}

}  // namespace carlot
