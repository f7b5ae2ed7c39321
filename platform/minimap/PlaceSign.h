#pragma once

#include <string>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// The name of a place, on a sign in the street and beside the place on the minimap. The sign is a board centred on
// its object, Width by Height metres, whose front faces along the object's forward; the window writes Text on its
// front (and on its back when BothSides), as large as fits, for as long as it is legible from the camera: within
// ReadableFrom metres, in front of the face and not seen too edgewise. The minimap writes Text at the object's place
// when OnMinimap.
class PlaceSign : public Component {
    CARLOT_COMPONENT(PlaceSign)
public:
    std::string Text;
    float Width = 5;           ///< metres
    float Height = 1;          ///< metres
    float Thickness = 0;       ///< metres between the board's faces; the text stands just off each
    bool BothSides = false;    ///< written on its back too (a board on posts, read from either side of the road)
    float ReadableFrom = 140;  ///< metres
    Color TextColor{1, 1, 1, 1};
    bool OnMinimap = true;

    // How legible one face is from an eye: 1 in plain view, fading to 0 towards ReadableFrom and towards seeing it
    // edgewise, 0 behind the face, and 0 for a back that carries no text.
    float Legibility(Vec3 eye, bool back) const;
    Vec3 FaceCenter(bool back) const;
};

}  // namespace carlot
