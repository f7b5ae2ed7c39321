#include "platform/vehicles/DrivingCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/visuals/Camera.h"

namespace carlot {

CARLOT_REFLECT(DrivingCamera, FIELD(Target), FIELD(Distance), FIELD(Height), FIELD(LookAhead), FIELD(LookHeight),
               FIELD(FollowSharpness), FIELD(SnapDistance), FIELD(ClearRadius), FIELD(MinDistance), OP(SetTarget),
               OP(SetFarClip), OP(Snap));

void DrivingCamera::SetTarget(Ref<SceneObject> target) {
    Target = std::move(target);
    Snap();
}

void DrivingCamera::SetFarClip(float metres) {
    if (Camera* camera = Owner().GetInChildren<Camera>(true)) camera->SetFarClip(metres);
}

float DrivingCamera::FarClip() const {
    Camera* camera = Owner().GetInChildren<Camera>(true);
    return camera ? camera->FarClip : 0;
}

void DrivingCamera::OnCreated() {
    if (!Owner().GetInChildren<Camera>(true)) Owner().Add<Camera>();
}

void DrivingCamera::OnEnabled() {
    Snap();
}

bool DrivingCamera::Spot(Vec3& position, Vec3& lookAt) const {
    SceneObject* target = Target.Get();
    if (!target) return false;
    Vec3 forward = target->Forward();
    forward.y = 0;
    // A target pointing straight up or down has no heading on the ground, so the world's forward
    // stands in.
    forward = forward.Length() > 1e-3f ? forward.Normalized() : Vec3::Forward();
    Vec3 base = target->Position();
    position = base - forward * Distance + Vec3::Up() * Height;
    lookAt = base + forward * LookAhead + Vec3::Up() * LookHeight;
    return true;
}

Vec3 DrivingCamera::InFrontOfCover(Vec3 position) {
    SceneObject* target = Target.Get();
    if (!target) return position;
    // The arm starts over the car's roof, so the car itself and the ground under it are not in the way.
    Vec3 pivot = target->Position() + Vec3::Up() * LookHeight;
    Vec3 arm = position - pivot;
    float length = arm.Length();
    if (length < 1e-3f) return position;
    auto hit = GetEngine().Service<PhysicsWorld>().SphereCast(ClearRadius, pivot, position, target);
    if (!hit) return position;
    float reach = std::max(std::min(MinDistance, length), hit->Distance);
    return pivot + arm / length * reach;
}

void DrivingCamera::Snap() {
    m_followed = Target;
    Vec3 position, lookAt;
    if (!Spot(position, lookAt)) return;
    position = InFrontOfCover(position);
    Owner().SetPose(position, Quat::LookRotation(lookAt - position));
}

void DrivingCamera::OnFrame() {
    Vec3 wanted, lookAt;
    if (!Spot(wanted, lookAt)) return;
    Vec3 current = Owner().Position();
    if (m_followed != Target || Vec3::Distance(current, wanted) > SnapDistance) {
        Snap();
        return;
    }
    // Eases in by the same share per second whatever the frame rate.
    float share = 1 - std::exp(-FollowSharpness * Clock().DeltaTime);
    Vec3 position = InFrontOfCover(current + (wanted - current) * share);
    Owner().SetPose(position, Quat::LookRotation(lookAt - position));
}

}  // namespace carlot
