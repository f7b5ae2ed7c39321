#pragma once

#include "platform/math/Math.h"

namespace carlot {

// The painted backdrop of one banner: a fill with a border, as many pixels as the banner's space plus its margin.
// The border runs `BorderWidth` pixels along every edge, or (the adaptive banner's) one pixel on the left and right.
struct BannerPicture {
    int Width = 0, Height = 0;
    Color Fill;
    Color Border;
    int BorderWidth = 3;
    bool ThinSides = false;

    Color PixelAt(int x, int y) const {
        const int side = ThinSides ? 1 : BorderWidth;
        const bool border = x < side || x > Width - side - 1 || y < BorderWidth || y > Height - BorderWidth - 1;
        return border ? Border : Fill;
    }
};

}  // namespace carlot
