/*
 * Registers the figure's two fields for reflection and adds no behaviour.
 */
#include "platform/visuals/FigureLook.h"

#include "platform/core/SceneObject.h"

namespace carlot {

CARLOT_REFLECT(FigureLook, FIELD(TalkingWhile), FIELD(Variant));

}  // namespace carlot
