#pragma once

#include "platform/core/Reflection.h"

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

    // The camera the screen shows, or null when no camera is on.
    static Camera* Rendering(Engine& engine);

    void OnEnabled() override;
};

}  // namespace carlot
