#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"

namespace carlot {

// The machines of the work bays, each in the box of its object (centred on the origin) and in its materials by
// slot, with plain colours of their own where it has none:
//
//     washbrush   an upright roller brush: a shaft, tufts of bristles (slot 0) and its motor on top
//     washgantry  the frame the brushes hang from, riding on rails; Parameters: the distance along x to the
//                 other brush
//     washrails   the rails along the wash bay's floor, the box's length along z
//     spray       the spray bar and the water falling from it, see-through in slot 0
//     lift        a lift's platform (slot 0) on its ram, which stands in the floor until the lift rises;
//                 Parameters: the ram's length
//     liftpit     the steel plate round a lift's pit
//     paintbooth  the paint shop's booth: posts, walls on its two long sides, a roof of lamps, extraction vents and
//                 a spray arm; open at both ends for the car
//     toolchest   a mechanic's chest of drawers
//     tyres       a stack of spare tyres
class MachineModel {
public:
    // Seen from afar (`near` false) a machine keeps its shape and loses its small parts.
    static std::optional<Model> Build(std::string_view name, std::span<const float> parameters, Vec3 size,
                                      bool near = true);
    // How far off (metres) a small thing is still drawn at all; further, nobody could make it out.
    static float SeenWithin(std::string_view name);
};

}  // namespace carlot
