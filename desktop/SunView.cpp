#include "desktop/SunView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace carlot {

namespace {

constexpr float kLowestSunSine = 0.05f;  ///< a sun on the horizon still casts shadows of a bounded length
constexpr float kLongestReach = 1500;    ///< metres towards the sun, at most, for casters out of view

// Keeps the part of a convex polygon on the side of the plane y = height that `above` names.
std::vector<Vec3> ClipAtHeight(const std::vector<Vec3>& polygon, float height, bool above) {
    std::vector<Vec3> kept;
    auto inside = [&](Vec3 p) { return above ? p.y >= height : p.y <= height; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (inside(a)) kept.push_back(a);
        if (inside(a) != inside(b)) kept.push_back(a + (b - a) * ((height - a.y) / (b.y - a.y)));
    }
    return kept;
}

}  // namespace

SunView SunView::Fit(const Eye& eye, float distance, Vec3 sunDirection, float lowest, float highest, int mapSize) {
    SunView view;
    const float nearClip = std::max(eye.NearClip, 0.01f);
    const float farClip = std::max(std::min(eye.FarClip, distance), nearClip * 2);
    if (mapSize < 1 || !(highest >= lowest)) return view;

    // The corners of the camera's view from its near clip out to the shadows' reach.
    const Vec3 forward = eye.Rotation.Rotate(Vec3::Forward()), up = eye.Rotation.Rotate(Vec3::Up()),
               right = eye.Rotation.Rotate(Vec3::Right());
    const float tanHalf = std::tan(std::clamp(eye.FieldOfView, 1.0f, 179.0f) * 3.14159265f / 360.0f);
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const float depth = i < 4 ? nearClip : farClip;
        const float h = depth * tanHalf, w = h * std::max(eye.Aspect, 0.01f);
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        corners[static_cast<std::size_t>(i)] = eye.Position + forward * depth + right * (w * sx) + up * (h * sy);
    }
    // Its six faces, cut to the heights where things are: every corner of what is left lies on one of them.
    constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    std::vector<Vec3> points;
    for (const auto& face : kFaces) {
        std::vector<Vec3> polygon;
        for (int corner : face) polygon.push_back(corners[static_cast<std::size_t>(corner)]);
        polygon = ClipAtHeight(ClipAtHeight(polygon, lowest, true), highest, false);
        points.insert(points.end(), polygon.begin(), polygon.end());
    }
    if (points.empty()) return view;

    const Vec3 light = sunDirection.Length() > 1e-6f ? sunDirection.Normalized() : Vec3{0, -1, 0};
    const Vec3 helperUp = std::abs(light.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    const Mat4 sunEye = Mat4::View({0, 0, 0}, Quat::LookRotation(light, helperUp));
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 1e30f, farthest = -1e30f;
    for (Vec3 p : points) {
        Vec3 s = sunEye.TransformPoint(p);
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
        nearest = std::min(nearest, -s.z), farthest = std::max(farthest, -s.z);
    }
    // Whatever stands between the view and the sun, up to the highest thing drawn, casts into the view.
    const float sunSine = std::max(-light.y, kLowestSunSine);
    nearest -= std::min((highest - lowest) / sunSine, kLongestReach) + 1;
    farthest += 1;

    // Sides in whole steps, and a corner on the texel grid: the map only ever moves by whole texels.
    auto place = [&](float lo, float hi, float& from, float& to) {
        const float size = (std::ceil((hi - lo) / kSizeStep) + 1) * kSizeStep;
        const float texel = size / static_cast<float>(mapSize);
        from = std::floor(lo / texel) * texel;
        to = from + size;
        return size;
    };
    float left = 0, rightEdge = 0, bottom = 0, top = 0;
    const float width = place(minX, maxX, left, rightEdge), height = place(minY, maxY, bottom, top);

    view.ViewProjection = Mat4::Ortho(left, rightEdge, bottom, top, nearest, farthest) * sunEye;
    Mat4 bias;
    for (int i = 0; i < 3; ++i) {
        bias.At(i, i) = 0.5f;
        bias.At(i, 3) = 0.5f;
    }
    view.ToMap = bias * view.ViewProjection;
    view.TexelSize = std::max(width, height) / static_cast<float>(mapSize);
    view.Empty = false;
    return view;
}

}  // namespace carlot
