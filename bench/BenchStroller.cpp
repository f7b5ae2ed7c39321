/*
 * Gives the Walker on the same object a constant input and a small turn each physics step; at 1.5
 * degrees, 240 steps make a full circle.
 */
#include "bench/BenchStroller.h"

#include "platform/core/SceneObject.h"
#include "platform/vehicles/Walker.h"

namespace carlot {

CARLOT_REFLECT(BenchStroller, FIELD(TurnPerStep));

void BenchStroller::OnPhysicsStep() {
    if (auto* walker = Owner().Get<Walker>()) {
        walker->SetInput(1, 0, false);
        walker->Turn(TurnPerStep);
    }
}

}  // namespace carlot
