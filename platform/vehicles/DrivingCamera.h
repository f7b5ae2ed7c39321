#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// The chase camera of the car being driven: each frame it moves its object towards a spot behind and above Target
// and looks ahead over the car, easing in so bumps and turns don't shake the view. Given a new target, or switched
// on, it jumps straight to its spot. Whatever solid stands between the car and that spot (a fence, a pole, a wall)
// would hide the car, so the camera comes in along its arm to stand in front of it, and eases out again once it is
// past. The view itself is a Camera on its object or below it (one is added on the
// object when there is none); SetFarClip reaches that camera.
class DrivingCamera : public Component {
    CARLOT_COMPONENT(DrivingCamera)
public:
    Ref<SceneObject> Target;
    float Distance = 6.5f;      ///< metres behind the target
    float Height = 2.4f;        ///< metres above the target
    float LookAhead = 4;        ///< metres ahead of the target it looks at
    float LookHeight = 1;       ///< metres above the target it looks at
    float FollowSharpness = 6;  ///< how quickly it catches up: higher is stiffer
    float SnapDistance = 40;    ///< metres: a target further off than this is jumped to, not eased to
    float ClearRadius = 0.35f;  ///< metres kept between the camera and anything solid on its arm
    float MinDistance = 1.2f;   ///< metres from the arm's pivot over the car it comes in to at the most

    void SetTarget(Ref<SceneObject> target);
    void SetFarClip(float metres);
    float FarClip() const;
    void Snap();  ///< straight to its spot behind the target

    void OnCreated() override;
    void OnEnabled() override;
    void OnFrame() override;

private:
    bool Spot(Vec3& position, Vec3& lookAt) const;  ///< where it wants to be and what it looks at
    Vec3 InFrontOfCover(Vec3 position);             ///< brought in along the arm to stand before what hides the car
    Ref<SceneObject> m_followed;  ///< the target it last stood behind: notices a target changed by assignment
};

}  // namespace carlot
