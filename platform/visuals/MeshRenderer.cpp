/*
 * Registers the mesh component's fields for reflection and treats the first entry of Materials as
 * the main one.
 */
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

CARLOT_REFLECT(MeshRenderer, FIELD(Shape), FIELD(Size), FIELD(Materials), FIELD(Visible), FIELD(ShadowOnly));

std::shared_ptr<Material> MeshRenderer::MainMaterial() const {
    return Materials.empty() ? nullptr : Materials.front();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    // Calling front() on an empty vector is undefined.
    if (Materials.empty())
        Materials.push_back(std::move(material));
    else
        Materials.front() = std::move(material);
}

}  // namespace carlot
