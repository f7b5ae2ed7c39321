#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace carlot {

// What a look at a rendered frame found: did the game draw a world, or a blank or broken picture?
struct ScreenshotVerdict {
    bool Ok = false;
    std::string Reason;           ///< why it failed, or a one-line summary when it passed
    double LumaDeviation = 0;     ///< standard deviation of brightness, 0..255
    int DistinctColors = 0;       ///< colours after dropping the low 3 bits of each channel
    double SkyRowShare = 0;       ///< share of neighbouring pixels alike along the top rows (the least of them)
    double ObjectPixelShare = 0;  ///< share of pixels that stand out from their row's main colour
    double WorldObjectShare = 0;  ///< the same in the part of the frame the HUD leaves to the world (place pictures)
};

// Checks a frame of RGB pixels (3 bytes a pixel, rows top to bottom): there must be real variation, a sky across
// the top (smooth rows, not black) and something in the world that stands out from its row's main colour.
ScreenshotVerdict CheckScreenshot(std::span<const std::uint8_t> rgb, int width, int height);

// For a picture of one of the city's places or work bays: the checks above, and then, in the part of the frame the
// HUD leaves to the world (the middle, clear of the corners and of the bands along the top and the bottom), enough
// that stands out from the ground and the sky to be the place itself, not an empty field under the HUD.
ScreenshotVerdict CheckPlaceScreenshot(std::span<const std::uint8_t> rgb, int width, int height);

}  // namespace carlot
