#include "desktop/MinimapLabels.h"

#include <algorithm>

namespace carlot {

ScreenRect MinimapLabels::Place(ScreenRect name, const std::vector<ScreenRect>& icons) {
    auto overlaps = [&](const ScreenRect& icon) {
        return name.x < icon.x + icon.width && icon.x < name.x + name.width && name.y < icon.y + icon.height &&
               icon.y < name.y + name.height;
    };
    // Each move goes down past one icon, so as many moves as icons end it.
    for (std::size_t moves = 0; moves <= icons.size(); ++moves) {
        auto hit = std::find_if(icons.begin(), icons.end(), overlaps);
        if (hit == icons.end()) break;
        name.y = hit->y + hit->height + 1;
    }
    return name;
}

}  // namespace carlot
