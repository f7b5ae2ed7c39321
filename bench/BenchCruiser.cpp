/*
 * Each physics step turns the wheel of the CarController on the same object and switches its
 * throttle by speed.
 */
#include "bench/BenchCruiser.h"

#include "platform/core/SceneObject.h"
#include "platform/vehicles/CarController.h"

namespace carlot {

CARLOT_REFLECT(BenchCruiser, FIELD(Speed), FIELD(Steer));

void BenchCruiser::OnPhysicsStep() {
    if (auto* car = Owner().Get<CarController>()) {
        car->Steer = Steer;
        // With Speed at 20, 19.9 km/h gives 0.6 throttle and 20 gives none; the car then coasts.
        car->Throttle = car->SpeedKmh() < Speed ? 0.6f : 0.0f;
    }
}

}  // namespace carlot
