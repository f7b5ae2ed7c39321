/*
 * Judges a picture from its pixels alone: a first test asks whether it shows a lit scene, and a
 * stricter one whether something of the world shows where the HUD leaves room. The first pass
 * gathers brightness spread and coarse colours, the second compares pixels with their neighbours
 * and with their row's main colour. The place test runs the general test first and measures only
 * pictures that passed it. The verdict's reason carries the measured figures on success as well as
 * on failure, except when there are no pixels to measure.
 */
#include "desktop/ScreenshotCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace carlot {

namespace {

// Standard deviation of luma on the 0..255 scale.
constexpr double kMinLumaDeviation = 4.0;
// Counted in coarse buckets, so shades that share a bucket add nothing.
constexpr int kMinDistinctColors = 8;
constexpr double kSkyBand = 0.05;        ///< the top 5% of rows must be sky
constexpr double kMinSkyRowShare = 0.9;  ///< of each sky row's neighbouring pixels, alike
constexpr int kSkyStep = 4;              ///< the most a sky's gradient changes from one pixel to the next
constexpr int kSkyMinBrightness = 12;    ///< a sky darker than this on every channel reads as nothing drawn
constexpr int kStandOut = 24;            ///< channel difference that makes a pixel stand out from its row
constexpr double kMinObjectShare = 0.002;
// The world's part of a place picture, in shares of the frame: the HUD keeps to the corners and the edges.
constexpr double kWorldLeft = 0.15, kWorldRight = 0.8, kWorldTop = 0.15, kWorldBottom = 0.9;
// A share of the world's part, not of the frame: at 1280x720 that part is 832x540, so at least
// 2247 pixels must stand out.
constexpr double kMinWorldObjectShare = 0.005;

struct Rgb {
    int r, g, b;
};

// Keeps the top five bits of each channel, so a bucket is 8 levels wide: (255, 128, 8) gives 31,
// 16, 1 and the key 32257. Levels 7 and 8 still fall into different buckets.
int Bucket(const std::uint8_t* p) {
    return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
}

// The row's main colour: the mean of its most common colour bucket.
Rgb RowMainColor(const std::uint8_t* row, int width) {
    // The width must be at least 1, or the means below divide by zero. On a tie the bucket that
    // reached the count first wins.
    std::unordered_map<int, int> counts;
    int best = 0, bestCount = 0;
    for (int x = 0; x < width; ++x) {
        int c = ++counts[Bucket(row + 3 * x)];
        if (c > bestCount) best = Bucket(row + 3 * x), bestCount = c;
    }
    // Only pixels of the winning bucket are averaged, so an object crossing the row does not tint
    // its main colour.
    long sum[3] = {0, 0, 0};
    for (int x = 0; x < width; ++x)
        if (Bucket(row + 3 * x) == best)
            for (int k = 0; k < 3; ++k) sum[k] += row[3 * x + k];
    return {static_cast<int>(sum[0] / bestCount), static_cast<int>(sum[1] / bestCount),
            static_cast<int>(sum[2] / bestCount)};
}

}  // namespace

ScreenshotVerdict CheckScreenshot(std::span<const std::uint8_t> rgb, int width, int height) {
    ScreenshotVerdict v;
    // Widening before multiplying keeps the byte count from overflowing int. A longer buffer is
    // accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<std::size_t>(width) * height * 3) {
        v.Reason = "the picture has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return v;
    }
    const double pixels = static_cast<double>(width) * height;

    double sum = 0, sumSq = 0;
    std::unordered_set<int> colors;
    for (std::size_t i = 0; i + 2 < static_cast<std::size_t>(width) * height * 3; i += 3) {
        double luma = 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2];
        sum += luma;
        sumSq += luma * luma;
        // The cap bounds the set's growth, so the reported count stops at 4096.
        if (colors.size() < 4096) colors.insert(Bucket(&rgb[i]));
    }
    double mean = sum / pixels;
    // Mean of squares less square of mean; rounding can take an even picture slightly below zero,
    // where the root would be NaN. Half luma 0 and half 8 gives 32 - 16, a deviation of 4.
    v.LumaDeviation = std::sqrt(std::max(0.0, sumSq / pixels - mean * mean));
    v.DistinctColors = static_cast<int>(colors.size());

    // At least one row is tested: 10 rows would otherwise give 0.
    int skyRows = std::max(1, static_cast<int>(height * kSkyBand));
    double skyShare = 1;
    bool skyLit = false;
    long standOut = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        Rgb main = RowMainColor(row, width);
        if (y < skyRows) {
            // A sky is smooth across: its colour may drift along the row (a perspective gradient) but never jumps.
            int alike = 0;
            for (int x = 1; x < width; ++x) {
                const std::uint8_t* a = row + 3 * (x - 1);
                const std::uint8_t* b = row + 3 * x;
                alike += std::abs(a[0] - b[0]) <= kSkyStep && std::abs(a[1] - b[1]) <= kSkyStep &&
                         std::abs(a[2] - b[2]) <= kSkyStep;
            }
            // The worst row decides. At 1280 pixels wide a row has 1279 pairs, of which up to 127
            // may jump.
            skyShare = std::min(skyShare, width > 1 ? static_cast<double>(alike) / (width - 1) : 1.0);
            // One bright enough row suffices, while smoothness is asked of every sky row.
            if (std::max({main.r, main.g, main.b}) >= kSkyMinBrightness) skyLit = true;
        }
        // Measuring against the row's own colour keeps a gradient running down the picture from
        // counting as objects.
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + 3 * x;
            if (std::abs(p[0] - main.r) > kStandOut || std::abs(p[1] - main.g) > kStandOut ||
                std::abs(p[2] - main.b) > kStandOut)
                ++standOut;
        }
    }
    v.SkyRowShare = skyShare;
    v.ObjectPixelShare = static_cast<double>(standOut) / pixels;

    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "brightness deviation %.1f, %d colours, sky rows %.0f%% smooth, %.2f%% object pixels",
                  v.LumaDeviation, v.DistinctColors, 100 * v.SkyRowShare, 100 * v.ObjectPixelShare);
    // The first failing test names the reason, so a plain black picture is called blank, not
    // skyless.
    if (v.LumaDeviation < kMinLumaDeviation || v.DistinctColors < kMinDistinctColors)
        v.Reason = std::string("the picture is blank or nearly so: ") + summary;
    else if (skyShare < kMinSkyRowShare || !skyLit)
        v.Reason = std::string("no sky across the top of the picture: ") + summary;
    else if (v.ObjectPixelShare < kMinObjectShare)
        v.Reason = std::string("nothing of the world stands out against the sky and ground: ") + summary;
    else {
        v.Ok = true;
        v.Reason = summary;
    }
    return v;
}

ScreenshotVerdict CheckPlaceScreenshot(std::span<const std::uint8_t> rgb, int width, int height) {
    ScreenshotVerdict v = CheckScreenshot(rgb, width, height);
    // A picture one pixel wide ends here, since each pixel is its row's main colour and nothing
    // stands out; the rows measured below therefore have at least one pixel.
    if (!v.Ok) return v;
    const int x0 = static_cast<int>(width * kWorldLeft), x1 = static_cast<int>(width * kWorldRight);
    const int y0 = static_cast<int>(height * kWorldTop), y1 = static_cast<int>(height * kWorldBottom);
    long standOut = 0;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = rgb.data() + (static_cast<std::size_t>(y) * width + x0) * 3;
        // The main colour comes from this stretch of the row alone, so what lies at the edges
        // cannot shift it.
        Rgb main = RowMainColor(row, x1 - x0);
        for (int x = 0; x < x1 - x0; ++x) {
            const std::uint8_t* p = row + 3 * x;
            if (std::abs(p[0] - main.r) > kStandOut || std::abs(p[1] - main.g) > kStandOut ||
                std::abs(p[2] - main.b) > kStandOut)
                ++standOut;
        }
    }
    const double area = static_cast<double>(x1 - x0) * (y1 - y0);
    // A picture too low to leave a row in the world's part has no area and gets 0, which fails
    // below.
    v.WorldObjectShare = area > 0 ? static_cast<double>(standOut) / area : 0;
    char summary[80];
    std::snprintf(summary, sizeof summary, ", %.2f%% of the world's part", 100 * v.WorldObjectShare);
    v.Reason += summary;
    if (v.WorldObjectShare < kMinWorldObjectShare) {
        v.Ok = false;
        v.Reason = "the place is not in the picture, only ground and sky where the HUD leaves room: " + v.Reason;
    }
    return v;
}

}  // namespace carlot
