#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"

namespace carlot {

// The city's buildings with faces: each style fills the box of its object (x wide, y high, z deep, centred on the
// origin) with walls in the object's first material, windows, doors and a roof, its front towards +z. The colours
// of glass (slot 1), trim (slot 2) and roof (slot 3) are the object's materials of those slots where it has them.
//
//     house   two floors, a front door, a gabled roof and a chimney
//     block   a flat-roofed block of flats or offices: rows of windows, shop fronts on the street, a parapet
//     hall    the market hall: an arcade of columns along the front under a deep canopy, high windows, a roof
//     shed    a corrugated shed with a roller door
//     stand   a grandstand: rows of seats stepping up to the back, under a roof on posts
//     wall    one wall of a building the walker goes into, windows through it on both faces; Parameters: sill,
//             window height, window width, spacing, in metres
//     roof    a flat roof with its edge and the plant on top
//     gantry  a beam over a road on two posts, with lamps, as tall as its box's middle is high
//     fence   posts and panels along the box's longer side; Parameters: 0 corrugated sheets, 1 concrete panels
//     scrap   a heap of flattened car bodies and old tyres
class BuildingModel {
public:
    // The style's model, or none for a style it does not know. Seen from afar (`near` false), a row of windows is
    // one band of glass.
    static std::optional<Model> Build(std::string_view style, std::span<const float> parameters, Vec3 size,
                                      bool near = true);
    static bool HasDistantLook(std::string_view style);  ///< whether `near` changes anything
};

}  // namespace carlot
