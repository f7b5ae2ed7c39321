#pragma once

#include <memory>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "platform/visuals/Material.h"

namespace carlot {

// What the renderer draws for an object: a simple shape of the given size at the object's transform, in its
// materials. Drawn while the object is on, the component enabled and Visible set.
class MeshRenderer : public Component {
    CARLOT_COMPONENT(MeshRenderer)
public:
    enum class Kind { Box, Cylinder, Capsule, Sphere, Plane, CarBody, Person };

    Kind Shape = Kind::Box;
    Vec3 Size{1, 1, 1};  ///< metres along the object's x, y and z, before the object's scale
    std::vector<std::shared_ptr<Material>> Materials;  ///< shared: the first one paints the body
    bool Visible = true;
    bool ShadowOnly = false;  ///< not seen, only its shadow cast: the walker's own body, under the player's eyes

    // The first material, or none; setting it replaces the first entry (the body paint) and keeps the others.
    std::shared_ptr<Material> MainMaterial() const;
    void SetMaterial(std::shared_ptr<Material> material);
    bool IsDrawn() const { return Visible && ActiveAndEnabled(); }
};

}  // namespace carlot
