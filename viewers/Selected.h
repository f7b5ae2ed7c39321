#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"

namespace carlot {

// Put on an object the player clicked in the showroom: while selected it hangs in front of the viewing pivot, turns
// as the player drags, and comes nearer or goes further with the wheel; released, it flies back to where it stood
// and its rigid body is steered back to its first orientation, and 5 s later this component goes (the object
// stays). An object without a rigid body moves and zooms but does not turn.
class Selected : public Component {
    CARLOT_COMPONENT(Selected)
public:
    bool isSelected = false;
    bool reset = false;  ///< the rotation is being steered back to initRotation
    float timer = 0;     ///< seconds since release
    float depth = 2.5f;  ///< metres in front of the pivot, 1 to 5
    Ref<SceneObject> initParent;
    Vec3 initPosition;  ///< world, when the component was put on
    Quat initRotation;  ///< world, when the component was put on
    Ref<RigidBody> rb;
    Vec3 positionVelocity;
    bool drag = false;  ///< the left mouse button is held while inspecting
    Vec3 integral;      ///< of the rotation's steering; never reset

    static constexpr float kDefaultDepth = 2.5f;
    static constexpr float kMinDepth = 1, kMaxDepth = 5;
    static constexpr float kDepthPerNotch = 0.5f;
    static constexpr float kSmoothTime = 0.2f;  ///< seconds
    static constexpr float kMaxSpeed = 50;      ///< metres per second
    static constexpr float kRemoveAfter = 5;    ///< seconds after release
    static constexpr float kDragTurn = 100;     ///< radians per second per unit of mouse axis, per second of step
    static constexpr float kKp = 350, kKi = 0, kKd = 50;

    void ResetDepth();
    // Steers `body` toward the world rotation `target` as a PID controller, pushing it with an angular
    // acceleration (whatever its mass) for the next physics step.
    void DoRotationPID(Quat target, RigidBody& body, Vec3& integralTerm, float kp, float ki, float kd);

    void OnCreated() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
};

}  // namespace carlot
