#include "desktop/StreetModel.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {

float At(std::span<const float> p, std::size_t i, float fallback) {
    return i < p.size() && std::isfinite(p[i]) ? p[i] : fallback;
}

// A flat strip on top of the road, `y` up, from x0 to x1 and z0 to z1.
void Flat(MeshBuilder& b, float x0, float x1, float z0, float z1, float y, int slot) {
    b.Quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, 1, 0}, slot);
}

Model Road(std::span<const float> p, Vec3 s) {
    enum { kAsphalt, kPaint, kKerb, kPavement };
    MeshBuilder b;
    b.Box({}, s, kAsphalt);
    const bool startJunction = At(p, 0, 0) > 0.5f, endJunction = At(p, 1, 0) > 0.5f;
    const float pavement = std::max(At(p, 2, 3), 0.5f);
    const bool ownsCorners = At(p, 3, 0) > 0.5f;
    const float half = s.x * 0.5f, top = s.y * 0.5f, ground = -s.y * 0.5f;
    const float zs = -s.z * 0.5f, ze = s.z * 0.5f;
    // Where the road is its own: the squares where it crosses another belong to neither.
    const float clearStart = startJunction ? zs + s.x : zs, clearEnd = endJunction ? ze - s.x : ze;
    Model model(1);
    model[0].Colors = {PartColor::Slot(0), PartColor::Slot(1, {0.92f, 0.92f, 0.88f, 1}),
                       PartColor::Slot(2, {0.62f, 0.62f, 0.6f, 1}), PartColor::Slot(3, {0.5f, 0.49f, 0.47f, 1})};
    if (clearEnd <= clearStart) {  // a stub shorter than its junctions: asphalt only
        model[0].Mesh = b.Take();
        return model;
    }

    const float paint = top + 0.003f;
    // The centre line and the lanes' lines, dashed; solid lines along the edges.
    for (float x : {0.0f, -half * 0.5f, half * 0.5f}) {
        float width = x == 0 ? 0.16f : 0.12f, dash = x == 0 ? 3.0f : 2.0f, gap = x == 0 ? 3.0f : 4.0f;
        for (float z = clearStart + 1.5f; z + dash < clearEnd - 1.5f; z += dash + gap)
            Flat(b, x - width * 0.5f, x + width * 0.5f, z, z + dash, paint, kPaint);
    }
    for (float side : {-1.0f, 1.0f})
        Flat(b, side * (half - 0.35f) - 0.06f, side * (half - 0.35f) + 0.06f, clearStart, clearEnd, paint, kPaint);
    // At a junction: the stop line across the lane coming in and a zebra crossing before it.
    auto crossing = [&](float edge, float inward, float laneSide) {
        float stop = edge + inward * 0.8f;
        float x0 = laneSide < 0 ? -half + 0.35f : 0.0f, x1 = laneSide < 0 ? 0.0f : half - 0.35f;
        Flat(b, x0, x1, std::min(stop, stop + inward * 0.4f), std::max(stop, stop + inward * 0.4f), paint, kPaint);
        float z0 = edge + inward * 1.6f, z1 = edge + inward * 4.6f;
        for (float x = -half + 0.8f; x < half - 0.6f; x += 1.0f)
            Flat(b, x, x + 0.5f, std::min(z0, z1), std::max(z0, z1), paint, kPaint);
    };
    if (startJunction) crossing(clearStart, 1, -1);
    if (endJunction) crossing(clearEnd, -1, 1);

    // Kerbs at the road's edges and pavements behind them, stopping at the crossing road's edge; at a corner the
    // pavement belongs to one road of the two, so the two never lie over each other.
    constexpr float kKerbWidth = 0.25f, kKerbTop = 0.1f, kPavementTop = 0.018f;
    float kerbStart = clearStart + (startJunction && !ownsCorners ? kKerbWidth : 0);
    float kerbEnd = clearEnd - (endJunction && !ownsCorners ? kKerbWidth : 0);
    float pavementStart = clearStart + (startJunction && !ownsCorners ? pavement : 0);
    float pavementEnd = clearEnd - (endJunction && !ownsCorners ? pavement : 0);
    for (float side : {-1.0f, 1.0f}) {
        float inner = side * (half + kKerbWidth * 0.5f);
        if (kerbEnd > kerbStart)
            b.Box({inner, (ground + kKerbTop) * 0.5f, (kerbStart + kerbEnd) * 0.5f},
                  {kKerbWidth, kKerbTop - ground, kerbEnd - kerbStart}, kKerb);
        if (pavementEnd <= pavementStart) continue;
        float x0 = side * (half + kKerbWidth), x1 = side * (half + pavement);
        b.Box({(x0 + x1) * 0.5f, (ground + kPavementTop) * 0.5f, (pavementStart + pavementEnd) * 0.5f},
              {std::abs(x1 - x0), kPavementTop - ground, pavementEnd - pavementStart}, kPavement);
    }
    model[0].Mesh = b.Take();
    return model;
}

Model Lot(std::span<const float> lines, Vec3 s) {
    MeshBuilder b;
    b.Box({}, s, 0);
    float y = s.y * 0.5f + 0.003f, margin = std::min(0.6f, s.z * 0.1f);
    for (float x : lines)
        if (std::isfinite(x) && std::abs(x) <= s.x * 0.5f)
            Flat(b, x - 0.06f, x + 0.06f, -s.z * 0.5f + margin, s.z * 0.5f - margin, y, 1);
    // The line along the bays' far ends.
    Flat(b, -s.x * 0.5f + margin, s.x * 0.5f - margin, -s.z * 0.5f + margin, -s.z * 0.5f + margin + 0.12f, y, 1);
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0), PartColor::Slot(1, {0.94f, 0.94f, 0.9f, 1}), PartColor::Slot(2),
                       PartColor::Slot(3)};
    return model;
}

Model Lamps(std::span<const float> p) {
    enum { kPole, kLight, kBase };
    MeshBuilder b;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        b.SetFrame({{p[i], 0, p[i + 1]}, Quat::Euler(0, p[i + 2], 0)});
        b.Cylinder({0, 3.4f, 0}, {0.15f, 6.8f, 0.15f}, 1, kPole, 5, false);
        // The arm reaches out over the road; the lamp hangs at its end, its glass facing down.
        b.TurnedBox({0, 6.75f, 0.65f}, {0.1f, 0.1f, 1.4f}, Quat::Euler(-8, 0, 0), kPole);
        b.Box({0, 6.8f, 1.45f}, {0.34f, 0.16f, 0.7f}, kPole);
        b.Plane({0, 6.715f, 1.45f}, {0.26f, 0, 0.56f}, kLight);
    }
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0, {0.25f, 0.28f, 0.3f, 1}), PartColor::Of({1, 0.95f, 0.78f, 1}),
                       PartColor::Of({0.45f, 0.46f, 0.47f, 1}), PartColor::Of({1, 1, 1, 1})};
    return model;
}

Model Trees(std::span<const float> p) {
    enum { kLeaves, kTrunk, kLeavesDark };
    MeshBuilder b;
    for (std::size_t i = 0; i + 3 < p.size(); i += 4) {
        float height = std::clamp(p[i + 2], 2.0f, 20.0f);
        bool pointed = p[i + 3] > 0.5f;
        // Each tree turned its own way, so the low-poly crowns do not all face alike.
        float turn = std::fmod(std::abs(p[i] * 7.3f + p[i + 1] * 3.1f), 360.0f);
        b.SetFrame({{p[i], 0, p[i + 1]}, Quat::Euler(0, turn, 0)});
        float trunk = height * (pointed ? 0.25f : 0.42f);
        b.Cylinder({0, trunk * 0.5f, 0}, {height * 0.05f, trunk, height * 0.05f}, 1, kTrunk, 5, false);
        if (pointed) {
            // Three tiers of a fir, narrowing to the top.
            for (int tier = 0; tier < 3; ++tier) {
                float base = trunk + static_cast<float>(tier) * height * 0.22f;
                float width = height * (0.42f - 0.11f * static_cast<float>(tier));
                b.Frustum({0, base + height * 0.14f, 0}, {width, height * 0.28f, width}, width * 0.42f,
                          tier % 2 ? kLeavesDark : kLeaves);
            }
        } else {
            float crown = height - trunk;
            b.Ellipsoid({0, trunk + crown * 0.45f, 0}, {crown * 0.95f, crown * 0.9f, crown * 0.95f},
                        static_cast<int>(turn) % 3 ? kLeaves : kLeavesDark, 5, 4);
        }
    }
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0, {0.27f, 0.5f, 0.22f, 1}), PartColor::Of({0.38f, 0.27f, 0.17f, 1}),
                       PartColor::Of({0.2f, 0.4f, 0.18f, 1}), PartColor::Of({1, 1, 1, 1})};
    return model;
}

Model Shelter(Vec3 s) {
    enum { kFrame, kGlass, kRoof, kAdvert };
    MeshBuilder b;
    float w = s.x, h = s.y, d = s.z;
    b.SetFrame({{0, -h * 0.5f, 0}, {}});
    for (float x : {-w * 0.5f + 0.05f, w * 0.5f - 0.05f})
        for (float z : {-d * 0.5f + 0.05f, d * 0.5f - 0.05f})
            b.Box({x, h * 0.47f, z}, {0.08f, h * 0.94f, 0.08f}, kFrame);
    b.Box({0, h - 0.06f, 0}, {w + 0.2f, 0.12f, d + 0.25f}, kRoof);
    // Glass at the back and at one end; an advert, lit, at the other; a bench along the back.
    b.Box({0, h * 0.5f, d * 0.5f - 0.05f}, {w - 0.1f, h * 0.8f, 0.03f}, kGlass);
    b.Box({-w * 0.5f + 0.05f, h * 0.5f, 0}, {0.03f, h * 0.8f, d - 0.15f}, kGlass);
    b.Box({w * 0.5f - 0.05f, h * 0.48f, 0}, {0.1f, h * 0.7f, d * 0.8f}, kAdvert);
    b.Box({0, 0.45f, d * 0.5f - 0.3f}, {w * 0.6f, 0.06f, 0.35f}, kFrame);
    for (float x : {-w * 0.22f, w * 0.22f}) b.Box({x, 0.22f, d * 0.5f - 0.3f}, {0.06f, 0.44f, 0.3f}, kFrame);
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0, {0.2f, 0.5f, 0.75f, 1}), PartColor::Of({0.55f, 0.68f, 0.74f, 1}),
                       PartColor::Of({0.85f, 0.87f, 0.9f, 1}), PartColor::Of({0.98f, 0.92f, 0.7f, 1})};
    return model;
}

Model BusStopSign(Vec3 s) {
    MeshBuilder b;
    float h = s.y;
    b.SetFrame({{0, -h * 0.5f, 0}, {}});
    b.Cylinder({0, h * 0.5f, 0}, {0.09f, h, 0.09f}, 1, 0, 8);
    // The round sign, its bus on both faces.
    b.Cylinder({0, h - 0.3f, 0}, {0.6f, 0.6f, 0.05f}, 2, 1, 14);
    for (float face : {-1.0f, 1.0f}) {
        b.Box({0, h - 0.3f, face * 0.03f}, {0.34f, 0.2f, 0.02f}, 2);
        b.Box({0, h - 0.42f, face * 0.03f}, {0.4f, 0.03f, 0.02f}, 2);
    }
    b.Box({0, h - 0.78f, 0.0f}, {0.36f, 0.22f, 0.04f}, 3);
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0, {0.2f, 0.5f, 0.75f, 1}), PartColor::Of({0.9f, 0.15f, 0.1f, 1}),
                       PartColor::Of({0.95f, 0.95f, 0.95f, 1}), PartColor::Of({0.95f, 0.85f, 0.15f, 1})};
    return model;
}

}  // namespace

std::optional<Model> StreetModel::Build(std::string_view name, std::span<const float> p, Vec3 size) {
    if (name == "road") return Road(p, size);
    if (name == "lot") return Lot(p, size);
    if (name == "lamps") return Lamps(p);
    if (name == "trees") return Trees(p);
    if (name == "shelter") return Shelter(size);
    if (name == "busstop") return BusStopSign(size);
    return std::nullopt;
}

}  // namespace carlot
