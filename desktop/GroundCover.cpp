/*
 * Projects the ground rectangle to the screen, clips it at the near plane and searches for the
 * highest row up to which it spans the full width. A view it cannot judge gives 0, so the sky is
 * then kept everywhere.
 */
#include "desktop/GroundCover.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace carlot {

int GroundCover::RowsUnder(const Mat4& viewProjection, int width, int height) const {
    struct Clip {
        float x, y, z, w;
    };
    auto clip = [&](float x, float z) {
        const Vec3 p{x, Top, z};
        float c[4];
        for (int row = 0; row < 4; ++row)
            c[row] = viewProjection.At(row, 0) * p.x + viewProjection.At(row, 1) * p.y +
                     viewProjection.At(row, 2) * p.z + viewProjection.At(row, 3);
        return Clip{c[0], c[1], c[2], c[3]};
    };
    const Clip corners[4] = {clip(X0, Z0), clip(X1, Z0), clip(X1, Z1), clip(X0, Z1)};
    // The part in front of the near clip, on the screen's plane.
    std::vector<Vec3> polygon;
    for (int i = 0; i < 4; ++i) {
        const Clip& a = corners[i];
        const Clip& b = corners[(i + 1) % 4];
        // Zero or more means in front of the near plane z = -w. Where an edge crosses it,
        // distances 3 and -1 put the cut at t = 0.75.
        const float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0 && a.w <= 1e-6f) return 0;
        if (da >= 0) polygon.push_back({a.x / a.w, a.y / a.w, 0});
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            const float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t, w = a.w + (b.w - a.w) * t;
            if (w <= 1e-6f) return 0;
            polygon.push_back({x / w, y / w, 0});
        }
    }
    if (polygon.size() < 3) return 0;
    float twiceArea = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (std::abs(twiceArea) < 1e-9f) return 0;
    // The corners may run either way round on screen, so the sign of the area makes the inside
    // test work for both.
    const float turn = twiceArea > 0 ? 1.0f : -1.0f;
    // A little past the screen's edges, so that a pixel the ground's edge only grazes keeps its sky.
    const float marginX = 4.0f / static_cast<float>(std::max(width, 1));
    // The screen spans 2 units, so 4 / height is two pixels.
    const float marginY = 4.0f / static_cast<float>(std::max(height, 1));
    auto inside = [&](float x, float y) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Vec3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (turn * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) <= 0) return false;
        }
        return true;
    };
    auto covered = [&](float top) {
        const float bottom = -1 - marginY, left = -1 - marginX, right = 1 + marginX;
        // The clipped polygon is convex, so four corners inside it mean the whole band is inside.
        return inside(left, bottom) && inside(right, bottom) && inside(left, top) && inside(right, top);
    };
    if (!covered(-1 + marginY)) return 0;
    float low = -1 + marginY, high = 1 + marginY;
    if (covered(high)) return height;
    // low stays covered and high uncovered throughout; 24 halvings bring them well within a pixel.
    for (int step = 0; step < 24; ++step) {
        const float mid = 0.5f * (low + high);
        (covered(mid) ? low : high) = mid;
    }
    const int rows = static_cast<int>(std::floor((low - marginY + 1) * 0.5f * static_cast<float>(height))) - 2;
    return std::clamp(rows, 0, height);
}

}  // namespace carlot
