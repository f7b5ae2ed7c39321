#include <gtest/gtest.h>

#include <vector>

#include "desktop/MinimapLabels.h"

namespace carlot::testing {

namespace {

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// A place's name keeps clear of every icon on the map: left where it stands when nothing is in the way, else put
// under the icon it would cover, and under the next one too when that one stands just below.
TEST(MinimapLabels, ANameStandsClearOfTheIcons) {
    const ScreenRect name{100, 100, 80, 18};
    const struct {
        const char* what;
        std::vector<ScreenRect> icons;
        float y;  ///< where the name's box ends up
    } cases[] = {
        {"no icon", {}, 100},
        {"an icon elsewhere", {{10, 10, 12, 12}}, 100},
        {"an icon on the place", {{134, 103, 12, 12}}, 116},
        {"two icons, one under the other", {{134, 103, 12, 12}, {150, 118, 12, 12}}, 131},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenRect box = MinimapLabels::Place(name, c.icons);
        EXPECT_EQ(box.x, name.x);
        EXPECT_EQ(box.y, c.y);
        for (const ScreenRect& icon : c.icons) EXPECT_FALSE(Overlap(box, icon));
    }
}

}  // namespace carlot::testing
