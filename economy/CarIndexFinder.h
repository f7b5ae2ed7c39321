#pragma once

#include <string>

#include "platform/core/Reflection.h"

namespace carlot {

// Marks an object as belonging to a car, by the car's id.
class CarIndexFinder : public Component {
    CARLOT_COMPONENT(CarIndexFinder)
public:
    std::string carID;
};

}  // namespace carlot
