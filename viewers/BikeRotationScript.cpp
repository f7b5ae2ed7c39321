/*
 * Turns input into yaw and pitch momentum and places the owner on an orbit around the target.
 * OnFirstFrame takes the starting angles from the object and saves the normal spin speed. OnFrame
 * then feeds the automatic spin and the keys into the shared state, and Place adds the drag, moves
 * the object and lets the momentum fade.
 */
#include "viewers/BikeRotationScript.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "platform/physics/RigidBody.h"

namespace carlot {

CARLOT_REFLECT(BikeRotationScript, FIELD(target), FIELD(autoRotateOn), FIELD(autoRotateReverse), FIELD(autoRotateSpeed),
               FIELD(originalAutoRotateSpeed), FIELD(autoRotateSpeedFast), FIELD(autoRotateValue), FIELD(dtextance),
               FIELD(xSpeed), FIELD(ySpeed), FIELD(yMinLimit), FIELD(yMaxLimit), FIELD(smoothTime),
               FIELD(rotationYAxis), FIELD(rotationXAxis), FIELD(velocityX), FIELD(velocityY), FIELD(faster),
               FIELD(rkeyActive), FIELD(isLevelSelection));

namespace {

constexpr float kTouchDrag = 0.25f;
// With xSpeed at 1, one unit of drag adds 0.05 degrees per frame to the yaw momentum.
constexpr float kYawPerDrag = 0.05f, kPitchPerDrag = 0.02f;
constexpr float kLookDownPitch = -94, kLookDownYaw = -90;

// Limits set the wrong way round hold the pitch at yMaxLimit rather than failing.
float Limited(float value, float low, float high) {
    // std::clamp is undefined when low is above high, hence the pair of calls.
    return std::min(std::max(value, low), high);
}

// Rotations read back as 0 to 360 degrees; a view that starts looking slightly up (350) means -10 here.
float SignedDegrees(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

}  // namespace

void BikeRotationScript::OnFirstFrame() {
    // Holds the spin state that releasing Left Shift returns to; Shift itself leaves it alone.
    rkeyActive = autoRotateOn;
    autoRotateValue = 1;
    Vec3 angles = Owner().Rotation().EulerDegrees();
    rotationYAxis = angles.y;
    rotationXAxis = SignedDegrees(angles.x);
    originalAutoRotateSpeed = autoRotateSpeed;
    // The view places its object itself every frame; a body on it must not turn it, so physics leaves it alone.
    if (auto* body = Owner().Get<RigidBody>()) body->SetKinematic(true);
}

void BikeRotationScript::OnFrame() {
    const FrameInput& input = GetEngine().Service<FrameInput>();
    // The gain here and the fading in Place balance out at autoRotateSpeed / smoothTime: 1 / 2 =
    // 0.5 degrees per frame with the defaults. The direction is the one set at the end of the
    // previous frame.
    if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * Clock().DeltaTime;
    if (input.Released(FrameInput::Key::R)) {
        autoRotateOn = !autoRotateOn;
        rkeyActive = autoRotateOn;
    }
    if (input.Pressed(FrameInput::Key::LeftShift) && !faster) {
        faster = true;
        autoRotateOn = true;
        autoRotateSpeed = autoRotateSpeedFast;
    }
    if (input.Released(FrameInput::Key::LeftShift) && faster) {
        faster = false;
        // Brings back the speed saved on the first frame, not one set since.
        autoRotateSpeed = originalAutoRotateSpeed;
        if (!rkeyActive) autoRotateOn = false;
    }
    autoRotateValue = autoRotateReverse ? -1.0f : 1.0f;
    Place();
}

void BikeRotationScript::Place() {
    SceneObject* centre = target.Get();
    if (!centre) return;
    const FrameInput& input = GetEngine().Service<FrameInput>();
    float dx = 0, dy = 0;
    if (!input.Touches().empty()) {
        // A finger's movement counts upwards like the mouse's axis; the window measures it downwards.
        const FrameInput::Touch& finger = input.Touches().front();
        // A finger moving 4 to the right gives -0.25 * 4 = -1, the same as a mouse axis of 1.
        dx = -kTouchDrag * finger.MoveX;
        dy = kTouchDrag * finger.MoveY;
    } else {
        dx = -input.MouseAxisX();
        dy = -input.MouseAxisY();
    }
    if (input.Held(FrameInput::MouseButton::Left)) {
        velocityX += dx * xSpeed * kYawPerDrag;
        velocityY += dy * ySpeed * kPitchPerDrag;
    }
    rotationYAxis += velocityX;
    float pitch = rotationXAxis - velocityY;
    if (pitch < -360) pitch += 360;
    if (pitch > 360) pitch -= 360;
    pitch = Limited(pitch, yMinLimit, yMaxLimit);
    rotationXAxis = pitch;

    const float yaw = rotationYAxis + centre->Rotation().EulerDegrees().y;
    // In the selection mode the pitch is still tracked but not used, and the yaw goes in as the
    // third angle.
    const Quat orientation =
        isLevelSelection ? Quat::Euler(kLookDownPitch, kLookDownYaw, yaw) : Quat::Euler(pitch, yaw, 0);
    SceneObject& self = Owner();
    // Stepping back along its own z axis keeps the target straight ahead at any angle.
    self.SetPose(centre->Position() + orientation.Rotate({0, 0, -dtextance}), orientation);

    // A 0.02 s frame with smoothTime 2 keeps 96% of the momentum. The limit makes a frame longer
    // than 0.5 s stop the view instead of reversing it.
    velocityX *= 1 - Limited(Clock().DeltaTime * smoothTime, 0, 1);
    velocityY *= 1 - Limited(Clock().DeltaTime * smoothTime, 0, 1);
}

}  // namespace carlot
