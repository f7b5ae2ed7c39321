#include "platform/visuals/Material.h"

namespace carlot {

std::shared_ptr<Material> Material::Create(std::string name, Color mainColor, Color horizonColor) {
    auto material = std::make_shared<Material>();
    material->Name = std::move(name);
    material->MainColor = mainColor;
    material->HorizonColor = horizonColor;
    return material;
}

}  // namespace carlot
