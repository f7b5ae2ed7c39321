#pragma once

namespace carlot {

// Where a banner's backdrop and its "AD" label sit on the screen: top-left corners in screen pixels, y downward.
struct BannerPositionValues {
    float posX = 0, posY = 0;
    float labelX = 0, labelY = 0;
};

}  // namespace carlot
