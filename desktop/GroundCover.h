#pragma once

#include "desktop/Mat4.h"

namespace carlot {

// The ground's face, one level rectangle square to the world's axes. Every pixel inside its picture is drawn, by
// the ground or by something in front of it, so the sky need not be tried there: on a software renderer even a
// pixel only tested against the depth costs.
struct GroundCover {
    float X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;
    float Top = 0;  ///< its height

    // How many of the screen's rows, from the bottom up, the rectangle covers from edge to edge, seen through
    // `viewProjection` on a screen of `width` x `height` pixels; a few rows short, so that a pixel the ground's
    // edge only grazes keeps its sky.
    int RowsUnder(const Mat4& viewProjection, int width, int height) const;
};

}  // namespace carlot
