/*
 * Registers CarIndexFinder and its carID field with the reflection system.
 */
#include "economy/CarIndexFinder.h"

namespace carlot {

CARLOT_REFLECT(CarIndexFinder, FIELD(carID));

}  // namespace carlot
