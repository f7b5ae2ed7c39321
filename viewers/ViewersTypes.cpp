/*
 * Registers the four showroom component types in one call, which must run before any of them is
 * looked up by name.
 */
#include "viewers/ViewersTypes.h"

#include "platform/core/Reflection.h"
#include "viewers/BikeRotationScript.h"
#include "viewers/Demo.h"
#include "viewers/Selected.h"
#include "viewers/ShowroomHandler.h"

namespace carlot {

void RegisterViewersTypes() {
    TypeRegistry::Register<Demo>();
    TypeRegistry::Register<Selected>();
    TypeRegistry::Register<BikeRotationScript>();
    TypeRegistry::Register<ShowroomHandler>();
}

}  // namespace carlot
