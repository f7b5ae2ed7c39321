#include "desktop/SpeedReading.h"

#include "platform/core/Scene.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"

namespace carlot {

std::optional<float> SpeedReading::Of(Scene& scene) {
    for (DrivingCamera* camera : scene.FindComponents<DrivingCamera>()) {
        if (!camera->ActiveAndEnabled()) continue;
        const SceneObject* car = camera->Target.Get();
        const auto* controller = car ? car->Get<CarController>() : nullptr;
        if (controller && controller->ActiveAndEnabled()) return controller->SpeedKmh();
    }
    return std::nullopt;
}

}  // namespace carlot
