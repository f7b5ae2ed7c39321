#pragma once

#include <optional>

namespace carlot {

class Scene;

// What the speedometer reads: the speed of the car the player drives, the one the active chase camera follows
// while its car controller is on, in km/h (negative in reverse). None while nobody drives.
class SpeedReading {
public:
    static std::optional<float> Of(Scene& scene);
};

}  // namespace carlot
