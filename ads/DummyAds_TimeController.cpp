/*
 * Registers the component's one field, the starting time scale, for reflection.
 */
#include "ads/DummyAds_TimeController.h"

namespace carlot {

CARLOT_REFLECT(DummyAds_TimeController, FIELD(initial_TimeScale));

}  // namespace carlot
