#include "platform/vehicles/FramingCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/visuals/Camera.h"

namespace carlot {

CARLOT_REFLECT(FramingCamera, FIELD(Distance), FIELD(Height), FIELD(LookHeight), FIELD(ClearRadius));

void FramingCamera::Frame(const SceneObject& subject, Vec3 standpoint) {
    const Vec3 feet = subject.Position();
    const Vec3 lookAt = feet + Vec3::Up() * LookHeight;
    Vec3 away = standpoint - feet;
    away.y = 0;
    // Standing on the subject's toes: seen from in front of it.
    away = away.Length() > 1e-3f ? away.Normalized() : subject.Forward();
    Vec3 position = feet + away * Distance + Vec3::Up() * Height;
    if (auto hit = GetEngine().Service<PhysicsWorld>().SphereCast(ClearRadius, lookAt, position, &subject)) {
        Vec3 arm = position - lookAt;
        position = lookAt + arm.Normalized() * std::max(hit->Distance, 0.5f);
    }
    Owner().SetPose(position, Quat::LookRotation(lookAt - position));
}

void FramingCamera::OnCreated() {
    if (!Owner().Get<Camera>()) Owner().Add<Camera>();
}

}  // namespace carlot
