#pragma once

#include "platform/core/Engine.h"

namespace carlot::testing {

// An engine that keeps its log lines for the test to read instead of writing them to standard error.
inline EngineOptions QuietOptions() {
    EngineOptions options;
    options.QuietLog = true;
    return options;
}

}  // namespace carlot::testing
