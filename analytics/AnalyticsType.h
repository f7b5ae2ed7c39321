#pragma once

#include <cstdint>

namespace carlot {

// The channel of the reporter's ad and level events. Gameplay events, the game version and the graphics memory
// always go to the analytics service whatever this says.
enum class AnalyticsType : std::int32_t {
    ENGINE = 0,    ///< the engine's own analytics service
    SERVICE = 1,   ///< the analytics service
    FACEBOOK = 2,  ///< no channel in this build: such events are dropped without a word
    NONE = 3,      ///< such events become the log line "No analytics sent"
};

}  // namespace carlot
