#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// A camera that is put where it shows one thing seen from a standpoint: it stands Distance back from the subject
// towards the standpoint and Height up, looks at the subject, and comes in front of anything solid that would hide
// it. It stays where it was put until framed again. The view is a Camera on its object (added when there is none).
class FramingCamera : public Component {
    CARLOT_COMPONENT(FramingCamera)
public:
    float Distance = 4.5f;      ///< metres from the subject, towards the standpoint
    float Height = 1.2f;        ///< metres above the subject's feet
    float LookHeight = 1.1f;    ///< metres above the subject's feet it looks at
    float ClearRadius = 0.35f;  ///< metres kept from anything solid

    void Frame(const SceneObject& subject, Vec3 standpoint);

    void OnCreated() override;
};

}  // namespace carlot
