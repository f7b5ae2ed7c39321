#include "platform/visuals/Camera.h"

#include <algorithm>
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

void Camera::OnEnabled() {
    GetEngine().Service<CameraOrder>().SwitchedOn(*this);
}

}  // namespace carlot
