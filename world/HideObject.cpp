/*
 * Deactivates the whole owning object, not just this component, through a reflected operation.
 */
#include "world/HideObject.h"

#include "platform/core/SceneObject.h"

namespace carlot {

CARLOT_REFLECT(HideObject, OP(Hide));

void HideObject::Hide() {
    Owner().SetActive(false);
}

}  // namespace carlot
