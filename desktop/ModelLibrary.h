#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"

namespace carlot {

// Every model of the city an object can ask for by name (ModelLook): the buildings' styles, the streets' parts and
// the work bays' machines. A car's dirt and damage ("CarDirt", "CarDamage") are not here: they take their shape
// from the car they lie on.
class ModelLibrary {
public:
    static constexpr std::string_view kCarDirt = "CarDirt";
    static constexpr std::string_view kCarDamage = "CarDamage";

    // The model, or none for a name it does not know. `near` false: as seen from afar.
    static std::optional<Model> Build(std::string_view name, std::span<const float> parameters, Vec3 size, bool near);
    static bool Knows(std::string_view name);  ///< the car's layers included
    // Beyond this many metres (from its box's edge) the model is drawn as seen from afar; beyond SeenWithin, not at
    // all.
    static float DetailWithin(std::string_view name);
    static float SeenWithin(std::string_view name);
};

}  // namespace carlot
