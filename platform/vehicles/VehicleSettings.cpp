/*
 * Remembers the last car started without an active AiCarController and works out from it, at each
 * call, which car the player drives now.
 */
#include "platform/vehicles/VehicleSettings.h"

#include "platform/core/Engine.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"

namespace carlot {

namespace {
bool ComputerDriven(const CarController& car) {
    for (auto* ai : car.Owner().GetAll<AiCarController>())
        if (ai->ActiveAndEnabled()) return true;
    return false;
}
}  // namespace

VehicleSettings::VehicleSettings(Engine&) {}

VehicleSettings& VehicleSettings::Current() {
    return Engine::Current().Service<VehicleSettings>();
}

bool VehicleSettings::SetControlMode(int mode) {
    if (mode < 0 || mode > 2) return false;
    ControlMode = static_cast<VehicleControlMode>(mode);
    return true;
}

Ref<CarController> VehicleSettings::ActivePlayerVehicle() const {
    CarController* car = m_playerVehicle.Get();
    // Checked afresh each time: a remembered car that a computer driver has since taken over gives
    // an empty reference here, though LastPlayerVehicle still returns it.
    if (!car || !car->Drives() || ComputerDriven(*car)) return {};
    return m_playerVehicle;
}

void VehicleSettings::EngineStarted(CarController& car) {
    // A computer-driven start leaves the earlier player car remembered.
    if (!ComputerDriven(car)) m_playerVehicle = car.SelfAs<CarController>();
}

}  // namespace carlot
