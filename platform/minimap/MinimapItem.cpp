#include "platform/minimap/MinimapItem.h"

namespace carlot {

CARLOT_REFLECT(MinimapItem, FIELD(Icon), FIELD(IconColor), FIELD(IconSize), FIELD(Label), FIELD(Legend));

}  // namespace carlot
