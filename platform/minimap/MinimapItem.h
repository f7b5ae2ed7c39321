#pragma once

#include <functional>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// An icon on the minimap at its object's position (the car being driven, a drop-off point, a place the player
// looks for). Drawn only while enabled and on, and while ShownWhile, when set, says yes. An icon with a Legend
// is explained in the settings' legend of the map, once for each kind, letter and colour.
class MinimapItem : public Component {
    CARLOT_COMPONENT(MinimapItem)
public:
    enum class Kind { Dot, Arrow, Car, Person, Flag, BusStop, Door, OwnedCar, WorkBay };

    Kind Icon = Kind::Dot;
    Color IconColor{1, 1, 1, 1};
    float IconSize = 4;  ///< metres of the world the icon covers
    std::string Label;   ///< a letter written on the icon (which work bay it is)
    std::string Legend;  ///< what the map's legend calls it; empty: not in the legend
    // Asked at each drawing: while it says no, the icon is not drawn (an owned car's mark, only while owned).
    std::function<bool()> ShownWhile;

    bool Shown() const { return ActiveAndEnabled() && (!ShownWhile || ShownWhile()); }
};

}  // namespace carlot
