#include "platform/core/WorkerHold.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace carlot {

void HoldWorkerBack() {
    static const long kMilliseconds = [] {
        const char* text = std::getenv("CARLOT_HOLD_WORKERS_MS");
        return text ? std::strtol(text, nullptr, 10) : 0L;
    }();
    if (kMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kMilliseconds));
}

}  // namespace carlot
