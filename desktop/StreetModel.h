#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"

namespace carlot {

// What the city's streets are made of, each filling the box of its object (centred on the origin) in the object's
// materials by slot, or in plain street colours where it has none:
//
//     road     a road along z, its box the asphalt (slot 0): lane markings (1), kerbs (2) and pavements (3) on
//              both sides. Parameters: whether its start (-z) and its end (+z) meet other roads, the pavement's
//              width, and whether its pavements run round the corners of its junctions (the crossing road's stop
//              short of them)
//     lot      a car park's surface (0) with its bays' lines (1) across z; Parameters: where the lines stand on x
//     lamps    street lamps standing on the ground at the object's height; Parameters: x, z and yaw (degrees,
//              towards the road they light) of each lamp
//     trees    trees on the ground; Parameters: x, z, height (metres) and kind (0 round, 1 pointed) of each tree
//     shelter  a bus shelter: posts and roof, a glass back, a bench and a lit advert; the box from the ground up
//     busstop  the bus stop's pole with its sign on top, the box's height tall
class StreetModel {
public:
    static std::optional<Model> Build(std::string_view name, std::span<const float> parameters, Vec3 size);
};

}  // namespace carlot
