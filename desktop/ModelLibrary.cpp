/*
 * Offers a model name to three builders in a fixed order, buildings, then streets, then machines,
 * and returns the first model that comes back. The order is the precedence: a later builder is
 * asked only when the earlier ones return nothing.
 */
#include "desktop/ModelLibrary.h"

#include "desktop/BuildingModel.h"
#include "desktop/MachineModel.h"
#include "desktop/StreetModel.h"

namespace carlot {

std::optional<Model> ModelLibrary::Build(std::string_view name, std::span<const float> parameters, Vec3 size,
                                         bool near) {
    if (auto model = BuildingModel::Build(name, parameters, size, near)) return model;
    if (auto model = StreetModel::Build(name, parameters, size)) return model;
    return MachineModel::Build(name, parameters, size, near);
}

bool ModelLibrary::Knows(std::string_view name) {
    if (name == kCarDirt || name == kCarDamage) return true;
    // Any valid name is recognised by building it once, with four parameters of 1 and a unit box,
    // and discarding the result.
    const float sample[] = {1, 1, 1, 1};
    return Build(name, sample, {1, 1, 1}, false).has_value();
}

float ModelLibrary::DetailWithin(std::string_view name) {
    return BuildingModel::HasDistantLook(name) ? 110.0f : 50.0f;
}

float ModelLibrary::SeenWithin(std::string_view name) {
    return MachineModel::SeenWithin(name);
}

}  // namespace carlot
