#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

class Engine;

// A view of the world from its object's transform (looking along the object's forward axis). Several cameras can
// be on at once (the driving camera, the work-bay cameras, the race intro cameras); the screen shows the one
// switched on most recently that is still on, and falls back to the one before when that one is switched off.
class Camera : public Component {
    CARLOT_COMPONENT(Camera)
public:
    float FieldOfView = 60;  ///< vertical, in degrees
    float NearClip = 0.3f;   ///< metres
    float FarClip = 1000;    ///< metres: nothing further away is drawn

    void SetFarClip(float metres) { FarClip = metres; }

    // The world direction (unit length) from the camera through a point of its picture: `across` from its left
    // edge and `down` from its top, each 0 to 1, on a picture `aspect` times as wide as high, as the screen draws it.
    Vec3 DirectionThrough(float across, float down, float aspect) const;

    // The camera the screen shows, or null when no camera is on.
    static Camera* Rendering(Engine& engine);

    void OnEnabled() override;
};

}  // namespace carlot
