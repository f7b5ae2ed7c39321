#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/ValueText.h"
#include "platform/math/Math.h"

namespace carlot {

class Scene;

// A paint or surface look. Objects hold it by shared pointer, so changing its colour recolours every object that
// uses it at once: repainting one racer's paint repaints every street racer's car and the race opponent that share it.
// A sky is a material too: its main colour is drawn overhead, fading to its horizon colour, and it brings the sun
// that lights the city at that time of day.
class Material {
public:
    std::string Name;
    Color MainColor{1, 1, 1, 1};
    Color HorizonColor{1, 1, 1, 1};      ///< skies only: the colour at the horizon
    Color SunColor{1, 0.95f, 0.85f, 1};  ///< skies only: the sunlight's colour, as the paints' colours are given
    Vec3 SunDirection = SunTravelling(140, 58);  ///< skies only: the way the sunlight travels, down into the city

    // The way the light of a sun travels that stands `azimuth` degrees clockwise from the city's north (+z, east
    // is +x) and `elevation` degrees above the horizon; elevations are kept between 1 and 90.
    static Vec3 SunTravelling(float azimuth, float elevation);

    static std::shared_ptr<Material> Create(std::string name, Color mainColor = {1, 1, 1, 1},
                                            Color horizonColor = {1, 1, 1, 1});
};

// Materials print on the console by name; they are scene data and are not set from text.
template <>
struct ValueText<std::shared_ptr<Material>> {
    static constexpr bool Parsable = false;
    static std::string Print(const std::shared_ptr<Material>& m) { return m ? m->Name : "none"; }
    static std::string Parse(std::string_view, std::shared_ptr<Material>&, Scene&) {
        return "a material cannot be set from text";
    }
};

}  // namespace carlot
