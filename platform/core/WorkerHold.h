#pragma once

namespace carlot {

// A test's way of making the runtime's worker threads late: with CARLOT_HOLD_WORKERS_MS=N in the environment, the
// house ad network's thread waits N milliseconds before each event it raises and the analytics outbox's writer
// before each round. A run that the seed decides prints the same either way; nothing else sets it.
void HoldWorkerBack();

}  // namespace carlot
