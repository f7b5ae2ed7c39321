#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// An icon on the minimap at its object's position (the car being driven, a drop-off point). Drawn only while
// enabled and on.
class MinimapItem : public Component {
    CARLOT_COMPONENT(MinimapItem)
public:
    enum class Kind { Dot, Arrow, Car, Person, Flag };

    Kind Icon = Kind::Dot;
    Color IconColor{1, 1, 1, 1};
    float IconSize = 4;  ///< metres of the world the icon covers
};

}  // namespace carlot
