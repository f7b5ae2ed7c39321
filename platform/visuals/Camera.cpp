#include "platform/visuals/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(Camera, FIELD(FieldOfView), FIELD(NearClip), FIELD(FarClip), OP(SetFarClip));

namespace {

// Cameras in the order they were last switched on, oldest first.
class CameraOrder {
public:
    explicit CameraOrder(Engine&) {}

    void SwitchedOn(Camera& camera) {
        Prune();
        std::erase_if(m_order, [&](const Ref<Camera>& c) { return c.Get() == &camera; });
        m_order.push_back(camera.SelfAs<Camera>());
    }

    Camera* Rendering() {
        Prune();
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
            if (Camera* camera = it->Get(); camera && camera->ActiveAndEnabled()) return camera;
        return nullptr;
    }

private:
    void Prune() {
        std::erase_if(m_order, [](const Ref<Camera>& c) { return c.Empty(); });
    }

    std::vector<Ref<Camera>> m_order;
};

}  // namespace

Camera* Camera::Rendering(Engine& engine) {
    return engine.Service<CameraOrder>().Rendering();
}

Vec3 Camera::DirectionThrough(float across, float down, float aspect) const {
    // The screen's view: forward along the camera's z, the picture's height spanning the vertical field of view.
    float halfHeight = std::tan(std::clamp(FieldOfView, 1.0f, 179.0f) * 3.14159265f / 360.0f);
    Vec3 local{(2 * across - 1) * halfHeight * aspect, (1 - 2 * down) * halfHeight, 1};
    return Owner().Rotation().Rotate(local).Normalized();
}

void Camera::OnEnabled() {
    GetEngine().Service<CameraOrder>().SwitchedOn(*this);
}

}  // namespace carlot
