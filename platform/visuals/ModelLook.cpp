#include "platform/visuals/ModelLook.h"

namespace carlot {

// Both fields are registered here; the component adds no behaviour itself.
CARLOT_REFLECT(ModelLook, FIELD(Model), FIELD(Parameters));

}  // namespace carlot
