/*
 * Registers the test components' fields and operations, so tests can reach them by name.
 */
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

CARLOT_REFLECT(Probe, FIELD(Ticks), FIELD(Amount), FIELD(Label), FIELD(Partner), FIELD(Spots), OP(Tick), OP(Add),
               OP(SetLabel));
CARLOT_REFLECT(Loader, FIELD(Ticks));

}  // namespace carlot::testing
