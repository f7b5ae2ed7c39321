#pragma once

#include "platform/core/Ref.h"

namespace carlot {

class CarController;
class Engine;

enum class VehicleControlMode { Buttons = 0, Tilt = 1, Wheel = 2 };

// The driving kit's settings for the whole run, kept across scene loads: whether the on-screen (touch) driving
// controls are on and how they steer. The input layer reads them to choose the controls it shows and how it turns
// the player's touches into a CarController's input. A service of the engine (engine.Service<VehicleSettings>()).
class VehicleSettings {
public:
    explicit VehicleSettings(Engine& engine);

    // The settings of the running engine.
    static VehicleSettings& Current();

    bool TouchControls = false;
    VehicleControlMode ControlMode = VehicleControlMode::Buttons;

    // 0 buttons, 1 tilt, 2 steering wheel. Any other value leaves the mode as it is and returns false.
    bool SetControlMode(int mode);

    // The car the player drives now: the last one whose engine was started without a computer driver, while it is
    // still enabled with its engine running. Empty when the player is on foot.
    Ref<CarController> ActivePlayerVehicle() const;
    const Ref<CarController>& LastPlayerVehicle() const { return m_playerVehicle; }  ///< driving or not

private:
    friend class CarController;
    void EngineStarted(CarController& car);

    Ref<CarController> m_playerVehicle;
};

}  // namespace carlot
