#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// A top-down view for the minimap, centred on its object: the walker and every car carry one, and the minimap
// shows whichever the game chose (MinimapRenderer). Drawn only while enabled and on.
class MinimapCamera : public Component {
    CARLOT_COMPONENT(MinimapCamera)
public:
    float ViewSize = 120;         ///< metres of the world across the minimap
    bool RotateWithOwner = true;  ///< the map turns so the owner always faces up
};

}  // namespace carlot
