/*
 * Checks the judgement of rendered frames on small synthetic pictures instead of real screenshots.
 * CheckScreenshot decides whether a frame looks like a drawn world, and CheckPlaceScreenshot asks
 * in addition for something standing in the area the HUD leaves free. Both take the RGB bytes with
 * width and height and return a verdict with a reason, which the tests search for a telling
 * phrase.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/ScreenshotCheck.h"

namespace carlot {
namespace {

// Rows from the top, three bytes per pixel. The buffer is sized for 160 by 90 by its own
// initialiser, so changing w or h alone would make Fill write in the wrong place.
struct Picture {
    int w = 160, h = 90;
    std::vector<std::uint8_t> px = std::vector<std::uint8_t>(160 * 90 * 3, 0);
    // The right and bottom edges are exclusive, and nothing is clipped: callers must stay inside
    // the picture.
    void Fill(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                auto* p = &px[(y * w + x) * 3];
                p[0] = r, p[1] = g, p[2] = b;
            }
    }
    // A sky fading down to the horizon, and grass below it.
    void World() {
        for (int y = 0; y < h / 2; ++y)
            Fill(0, y, w, y + 1, static_cast<std::uint8_t>(80 + y), static_cast<std::uint8_t>(140 + y), 230);
        // Green runs from 150 at row 45 to 238 at row 89, so it still fits in a byte.
        for (int y = h / 2; y < h; ++y) Fill(0, y, w, y + 1, 70, static_cast<std::uint8_t>(60 + 2 * y), 60);
    }
};

TEST(ScreenshotCheck, TellsAWorldFromABlankOrBrokenFrame) {
    Picture world;
    world.World();
    world.Fill(60, 30, 90, 55, 200, 40, 40);  // a red car

    Picture black;
    Picture skyOnly;
    skyOnly.World();
    Picture noSky = world;
    // One-pixel white columns, every second one, break up the smooth sky in the top ten rows.
    for (int x = 0; x < noSky.w; x += 2) noSky.Fill(x, 0, x + 1, 10, 255, 255, 255);  // noise over the top
    Picture unlitSky = world;
    unlitSky.Fill(0, 0, unlitSky.w, unlitSky.h / 2, 0, 0, 0);

    const struct {
        const char* name;
        // The cases refer to the pictures above without copying them, so those must outlive the
        // table.
        const Picture& pic;
        bool ok;
        const char* reason;
    } cases[] = {
        {"world", world, true, "brightness deviation"},
        {"black", black, false, "blank"},
        {"sky and ground only", skyOnly, false, "nothing of the world"},
        {"noise over the top", noSky, false, "no sky"},
        {"black sky", unlitSky, false, "no sky"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = CheckScreenshot(c.pic.px, c.pic.w, c.pic.h);
        EXPECT_EQ(v.Ok, c.ok) << v.Reason;
        EXPECT_NE(v.Reason.find(c.reason), std::string::npos) << v.Reason;
    }
}

// A place's picture shows the place where the HUD leaves room for the world: its boxes in the corners and along
// the edges do not count.
TEST(ScreenshotCheck, APlacePictureShowsThePlaceBetweenTheHud) {
    Picture field;
    field.World();
    field.Fill(2, 2, 40, 10, 30, 35, 45);        // the cash box
    field.Fill(130, 2, 158, 30, 90, 140, 80);    // the minimap
    field.Fill(132, 50, 158, 58, 40, 100, 220);  // a button
    Picture place = field;
    // Building and shadow cover 1000 and 300 of the 14400 pixels, about 9% of the picture, against
    // the 5% share expected below.
    place.Fill(50, 30, 100, 50, 180, 170, 150);  // a building
    place.Fill(60, 50, 110, 56, 50, 70, 45);     // its shadow

    EXPECT_TRUE(CheckScreenshot(field.px, field.w, field.h).Ok) << "the HUD alone stands out enough for a frame";
    auto empty = CheckPlaceScreenshot(field.px, field.w, field.h);
    EXPECT_FALSE(empty.Ok);
    EXPECT_NE(empty.Reason.find("the place is not in the picture"), std::string::npos) << empty.Reason;
    auto seen = CheckPlaceScreenshot(place.px, place.w, place.h);
    EXPECT_TRUE(seen.Ok) << seen.Reason;
    EXPECT_GT(seen.WorldObjectShare, 0.05);
}

// A 100 by 100 picture needs 30000 bytes and gets 10. A size of zero is refused as well, although
// the buffer is not too short for it.
TEST(ScreenshotCheck, RefusesAPictureSmallerThanItsSize) {
    std::vector<std::uint8_t> few(10);
    EXPECT_FALSE(CheckScreenshot(few, 100, 100).Ok);
    EXPECT_FALSE(CheckScreenshot(few, 0, 0).Ok);
}

}  // namespace
}  // namespace carlot
