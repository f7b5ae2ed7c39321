/*
 * Moves and turns one inspected object, driven by the flags that Demo sets. OnFrame handles
 * position: in front of the parent while selected, otherwise back to the recorded home until the
 * component removes itself. OnPhysicsStep handles rotation through the rigid body, either steering
 * it home or adding the player's drag.
 */
#include "viewers/Selected.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "platform/math/Smoothing.h"

namespace carlot {

CARLOT_REFLECT(Selected, FIELD(isSelected), FIELD(reset), FIELD(timer), FIELD(depth), FIELD(initParent),
               FIELD(initPosition), FIELD(initRotation), FIELD(rb), FIELD(positionVelocity), FIELD(drag),
               FIELD(integral), OP(ResetDepth));

namespace {
constexpr float kPi = 3.14159265358979f;
}

// Records the home pose and parent, so it has to run before Demo attaches the object to the pivot.
void Selected::OnCreated() {
    SceneObject& self = Owner();
    initParent = self.Parent() ? self.Parent()->SelfRef() : Ref<SceneObject>();
    initPosition = self.Position();
    initRotation = self.Rotation();
    rb = self.GetRef<RigidBody>();
    depth = kDefaultDepth;
}

void Selected::ResetDepth() {
    depth = kDefaultDepth;
}

void Selected::OnFrame() {
    const FrameInput& input = GetEngine().Service<FrameInput>();
    const float frame = Clock().DeltaTime;
    SceneObject& self = Owner();
    if (isSelected) {
        // One notch of +1 brings the object from 2.5 to 2.0.
        depth = std::clamp(depth - kDepthPerNotch * input.Scroll(), kMinDepth, kMaxDepth);
        // Local space here, so the object follows the pivot as it slides; the flight home below
        // uses world space. Both share positionVelocity, so a release continues the current motion
        // smoothly.
        self.SetLocalPosition(
            SmoothApproach(self.LocalPosition(), {0, 0, depth}, positionVelocity, kSmoothTime, kMaxSpeed, frame));
        if (input.Pressed(FrameInput::MouseButton::Right)) {
            reset = true;
            depth = kDefaultDepth;
        }
        drag = input.Held(FrameInput::MouseButton::Left);
        // Dragging takes over from the steering, which would otherwise pull the object back
        // against the player's hand.
        if (drag) reset = false;
        return;
    }
    self.SetPosition(SmoothApproach(self.Position(), initPosition, positionVelocity, kSmoothTime, kMaxSpeed, frame));
    timer += frame;
    if (timer > kRemoveAfter) GetScene().Destroy(*this);
}

void Selected::OnPhysicsStep() {
    RigidBody* body = rb.Get();
    if (!body) return;
    if (reset) {
        DoRotationPID(initRotation, *body, integral, kKp, kKi, kKd);
        return;
    }
    if (!isSelected || !drag) return;
    // Turned about the pivot's own axes, so dragging sideways always spins the object as the player sees it.
    const FrameInput& input = GetEngine().Service<FrameInput>();
    const SceneObject* pivot = Owner().Parent();
    Vec3 up = pivot ? pivot->Up() : Vec3::Up();
    Vec3 right = pivot ? pivot->Right() : Vec3::Right();
    const float step = Clock().FixedDeltaTime;
    // An axis of 0.5 in a 0.02 s step adds 0.5 * 100 * 0.02 = 1 radian per second.
    Vec3 turn = up * -(input.MouseAxisX() * kDragTurn * step) + right * (input.MouseAxisY() * kDragTurn * step);
    body->SetAngularVelocity(body->AngularVelocity() + turn);
}

void Selected::DoRotationPID(Quat target, RigidBody& body, Vec3& integralTerm, float kp, float ki, float kd) {
    // The world rotation that takes the body from its present orientation to the target.
    Quat delta = target * body.Owner().Rotation().Inverse();
    if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};  // the shorter way round
    // Rounding can push w slightly past 1, where acos gives NaN. For w = 0.7071 the angle is 90
    // degrees, an error of 1.571 radians.
    const float degrees = 2 * std::acos(std::clamp(delta.w, -1.0f, 1.0f)) * 180 / kPi;
    Vec3 axis{delta.x, delta.y, delta.z};
    const float length = axis.Length();
    // Close to the target the axis has no usable direction, so the error becomes zero and only the
    // integral and damping terms remain.
    axis = length > 0.00001f ? axis / length : Vec3{};
    const Vec3 error = axis * degrees * (kPi / 180);
    integralTerm += error * Clock().FixedDeltaTime;
    const Vec3 push = error * kp + integralTerm * ki - body.AngularVelocity() * kd;
    body.AddAngularAcceleration(push);
}

}  // namespace carlot
