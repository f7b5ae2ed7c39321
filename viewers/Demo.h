#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "viewers/Selected.h"

namespace carlot {

// The showroom's viewing pivot (the camera rig): a click on an object brings it in front of the pivot to be
// inspected, a click on nothing sends it back. The arrow keys, or MoveLeft and MoveRight, slide the pivot sideways
// between its stops (-21, 0 and 21 with the default settings).
class Demo : public Component {
    CARLOT_COMPONENT(Demo)
public:
    float deltaMove = 21;  ///< metres per step sideways
    float minPosX = -21, maxPosX = 21;
    float posX = 0;     ///< the sideways offset the pivot moves to
    Vec3 initPosition;  ///< the pivot's world position when it started
    Ref<Selected> currentSelected;
    Vec3 positionVelocity;

    static constexpr float kClickReach = 100;       ///< metres
    static constexpr float kMoveSmoothTime = 0.3f;  ///< seconds

    void MoveLeft();
    void MoveRight();
    void SelectObject(Ref<SceneObject> target);
    void UnselectObject();

    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace carlot
