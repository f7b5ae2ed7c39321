/*
 * Registers Background and Order for reflection; Rect is not registered.
 */
#include "platform/ui/UiElement.h"

namespace carlot {

CARLOT_REFLECT(UiElement, FIELD(Background), FIELD(Order));

}  // namespace carlot
