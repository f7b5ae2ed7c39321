/*
 * Builds shared materials and turns a sun's position in the sky into the direction its light
 * travels.
 */
#include "platform/visuals/Material.h"

#include <algorithm>
#include <cmath>

namespace carlot {

std::shared_ptr<Material> Material::Create(std::string name, Color mainColor, Color horizonColor) {
    auto material = std::make_shared<Material>();
    material->Name = std::move(name);
    material->MainColor = mainColor;
    material->HorizonColor = horizonColor;
    return material;
}

Vec3 Material::SunTravelling(float azimuth, float elevation) {
    constexpr float kRad = 3.14159265358979f / 180.0f;
    const float a = azimuth * kRad, e = std::clamp(elevation, 1.0f, 90.0f) * kRad;
    // Azimuth 90 and elevation 30 give about (0.87, 0.5, 0), a sun in the east; negated, the light
    // heads west and down.
    const Vec3 towardsSun{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
    return -towardsSun;
}

}  // namespace carlot
