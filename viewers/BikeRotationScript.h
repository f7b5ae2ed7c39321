#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// An orbit view: turns its object (a camera) around a target at a fixed distance, to look at a car from all sides.
// Dragging gives the view momentum that dies away; auto-rotation spins it by itself, R switches that on and off,
// and Left Shift held spins it fast. The selection-screen mode looks down steeply and only spins about the target.
// Because the target's own yaw is added every frame, the view turns with the target.
class BikeRotationScript : public Component {
    CARLOT_COMPONENT(BikeRotationScript)
public:
    Ref<SceneObject> target;  ///< without one nothing moves
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 1;  ///< added, times the frame time, to the yaw momentum every frame
    float originalAutoRotateSpeed = 1;
    float autoRotateSpeedFast = 5;
    float autoRotateValue = 1;  ///< +1 or -1
    float dtextance = 1.5f;     ///< metres from the target
    float xSpeed = 1, ySpeed = 1;
    float yMinLimit = -20, yMaxLimit = 80;       ///< degrees of pitch
    float smoothTime = 2;                        ///< how fast the momentum dies, per second
    float rotationYAxis = 0, rotationXAxis = 0;  ///< degrees
    float velocityX = 0, velocityY = 0;          ///< degrees per frame
    bool faster = false;
    bool rkeyActive = false;  ///< auto-rotation was switched on by R
    bool isLevelSelection = false;

    void OnFirstFrame() override;
    // The keys first, then the placement around the target, after everything the frame's input changed.
    void OnFrame() override;

private:
    void Place();
};

}  // namespace carlot
