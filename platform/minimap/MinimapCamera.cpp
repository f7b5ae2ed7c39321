/*
 * Lists the minimap camera's size and turning flag for reflection.
 */
#include "platform/minimap/MinimapCamera.h"

namespace carlot {

CARLOT_REFLECT(MinimapCamera, FIELD(ViewSize), FIELD(RotateWithOwner));

}  // namespace carlot
