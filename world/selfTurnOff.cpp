#include "world/selfTurnOff.h"

#include "platform/core/SceneObject.h"

namespace carlot {

CARLOT_REFLECT(selfTurnOff, FIELD(TimeDelay), OP(TurnOFf));

// A call left from an earlier showing is dropped, so every showing lasts the full TimeDelay.
void selfTurnOff::OnEnabled() {
    CancelCalls("TurnOFf");
    CallLater("TurnOFf", TimeDelay);
}

void selfTurnOff::TurnOFf() {
    Owner().SetActive(false);
}

}  // namespace carlot
