#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// Keeps the time scale a scene started with, for the publisher's stand-in ads; it does nothing by itself.
class DummyAds_TimeController : public Component {
    CARLOT_COMPONENT(DummyAds_TimeController)
public:
    float initial_TimeScale = 1.0f;
};

}  // namespace carlot
