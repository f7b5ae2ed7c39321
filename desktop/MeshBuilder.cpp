#include "desktop/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "desktop/CarWheelPlacement.h"

namespace carlot {

namespace {
constexpr float kPi = 3.14159265358979f;

float& Axis(Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
float AxisOf(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
}  // namespace

MeshData MeshBuilder::Build(MeshRenderer::Kind kind, Vec3 size) {
    MeshBuilder b;
    switch (kind) {
        case MeshRenderer::Kind::Box:
            b.Box({}, size, 0);
            break;
        case MeshRenderer::Kind::Cylinder:
            b.Cylinder({}, size, 1, 0);
            break;
        case MeshRenderer::Kind::Capsule:
            b.Capsule({}, size, 0);
            break;
        case MeshRenderer::Kind::Sphere:
            b.Ellipsoid({}, size, 0);
            break;
        case MeshRenderer::Kind::Plane:
            b.Plane({}, size, 0);
            break;
        case MeshRenderer::Kind::CarBody:
            b.CarBody(size);
            break;
        case MeshRenderer::Kind::Person:
            b.Person(size);
            break;
    }
    return b.Take();
}

MeshData MeshBuilder::Build(Part part, Vec3 size) {
    MeshBuilder b;
    if (part == Part::Wheel)
        b.Wheel(size);
    else
        b.CarBody(size, false);
    return b.Take();
}

std::uint32_t MeshBuilder::Vertex(Vec3 p, Vec3 n, int slot) {
    m_data.Vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, static_cast<float>(slot)});
    return static_cast<std::uint32_t>(m_data.Vertices.size() - 1);
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, int slot) {
    std::uint32_t i0 = Vertex(a, normal, slot), i1 = Vertex(b, normal, slot), i2 = Vertex(c, normal, slot),
                  i3 = Vertex(d, normal, slot);
    m_data.Indices.insert(m_data.Indices.end(), {i0, i1, i2, i0, i2, i3});
}

void MeshBuilder::Box(Vec3 c, Vec3 s, int slot) {
    Vec3 h = s * 0.5f;
    auto p = [&](float x, float y, float z) { return Vec3{c.x + x * h.x, c.y + y * h.y, c.z + z * h.z}; };
    Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), {1, 0, 0}, slot);
    Quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), {-1, 0, 0}, slot);
    Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), {0, 1, 0}, slot);
    Quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), {0, -1, 0}, slot);
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), {0, 0, 1}, slot);
    Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), {0, 0, -1}, slot);
}

void MeshBuilder::Cylinder(Vec3 c, Vec3 s, int axis, int slot, int segments) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    float ru = AxisOf(s, u) * 0.5f, rv = AxisOf(s, v) * 0.5f, half = AxisOf(s, axis) * 0.5f;
    auto point = [&](float angle, float along) {
        Vec3 p = c;
        Axis(p, u) += std::cos(angle) * ru;
        Axis(p, v) += std::sin(angle) * rv;
        Axis(p, axis) += along;
        return p;
    };
    auto radial = [&](float angle) {
        Vec3 n;
        Axis(n, u) = std::cos(angle) / std::max(ru, 1e-4f);
        Axis(n, v) = std::sin(angle) / std::max(rv, 1e-4f);
        return n.Normalized();
    };
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        std::uint32_t b0 = Vertex(point(a0, -half), radial(a0), slot), b1 = Vertex(point(a1, -half), radial(a1), slot),
                      t1 = Vertex(point(a1, half), radial(a1), slot), t0 = Vertex(point(a0, half), radial(a0), slot);
        m_data.Indices.insert(m_data.Indices.end(), {b0, b1, t1, b0, t1, t0});
    }
    for (float sign : {-1.0f, 1.0f}) {
        Vec3 n;
        Axis(n, axis) = sign;
        Vec3 center = c;
        Axis(center, axis) += sign * half;
        std::uint32_t mid = Vertex(center, n, slot);
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
            std::uint32_t p0 = Vertex(point(a0, sign * half), n, slot), p1 = Vertex(point(a1, sign * half), n, slot);
            if (sign > 0)
                m_data.Indices.insert(m_data.Indices.end(), {mid, p0, p1});
            else
                m_data.Indices.insert(m_data.Indices.end(), {mid, p1, p0});
        }
    }
}

void MeshBuilder::Ellipsoid(Vec3 c, Vec3 s, int slot, int segments, int rings) {
    Vec3 r = s * 0.5f;
    auto base = static_cast<std::uint32_t>(m_data.Vertices.size());
    for (int ring = 0; ring <= rings; ++ring) {
        float phi = kPi * ring / rings;  // from the top down
        for (int i = 0; i <= segments; ++i) {
            float theta = 2 * kPi * i / segments;
            Vec3 unit{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            Vec3 p{c.x + unit.x * r.x, c.y + unit.y * r.y, c.z + unit.z * r.z};
            Vec3 n = Vec3{unit.x / std::max(r.x, 1e-4f), unit.y / std::max(r.y, 1e-4f), unit.z / std::max(r.z, 1e-4f)}
                         .Normalized();
            Vertex(p, n, slot);
        }
    }
    auto at = [&](int ring, int i) { return base + static_cast<std::uint32_t>(ring * (segments + 1) + i); };
    for (int ring = 0; ring < rings; ++ring)
        for (int i = 0; i < segments; ++i)
            m_data.Indices.insert(m_data.Indices.end(), {at(ring, i), at(ring + 1, i + 1), at(ring + 1, i), at(ring, i),
                                                         at(ring, i + 1), at(ring + 1, i + 1)});
}

void MeshBuilder::Capsule(Vec3 c, Vec3 s, int slot) {
    float radiusX = s.x * 0.5f, radiusZ = s.z * 0.5f;
    float cap = std::min({radiusX, radiusZ, s.y * 0.5f});  // the round ends never outgrow the height
    float body = std::max(0.0f, s.y - 2 * cap);
    if (body > 0) Cylinder(c, {s.x, body, s.z}, 1, slot, 14);
    // Two half-spheres, drawn whole: the hidden halves sit inside the body.
    Ellipsoid({c.x, c.y + body * 0.5f, c.z}, {s.x, 2 * cap, s.z}, slot, 14, 8);
    Ellipsoid({c.x, c.y - body * 0.5f, c.z}, {s.x, 2 * cap, s.z}, slot, 14, 8);
}

void MeshBuilder::Plane(Vec3 c, Vec3 s, int slot) {
    Vec3 h = s * 0.5f;
    Quad({c.x - h.x, c.y, c.z - h.z}, {c.x - h.x, c.y, c.z + h.z}, {c.x + h.x, c.y, c.z + h.z},
         {c.x + h.x, c.y, c.z - h.z}, {0, 1, 0}, slot);
}

void MeshBuilder::CarBody(Vec3 s, bool wheels) {
    // Proportions of a small hatchback, fitted to the size: width x, height y, length z.
    float wheelRadius = std::min(0.22f * s.y, 0.12f * s.z);
    float wheelWidth = CarWheelPlacement::WheelWidth(s);
    float bottom = -s.y * 0.5f;
    float sill = bottom + 0.6f * wheelRadius;
    float belt = bottom + 0.55f * s.y;
    float roof = s.y * 0.5f;
    Box({0, (sill + belt) * 0.5f, 0}, {s.x, belt - sill, s.z}, 0);
    float cabinBack = -0.32f * s.z, cabinFront = 0.18f * s.z;
    float roofThickness = 0.06f * s.y;
    Box({0, (belt + roof - roofThickness) * 0.5f, (cabinBack + cabinFront) * 0.5f},
        {0.84f * s.x, roof - roofThickness - belt, cabinFront - cabinBack}, 1);
    Box({0, roof - roofThickness * 0.5f, (cabinBack + cabinFront) * 0.5f},
        {0.86f * s.x, roofThickness, (cabinFront - cabinBack) * 1.02f}, 0);
    for (float side : {-1.0f, 1.0f})
        for (float end : {-1.0f, 1.0f})
            if (wheels)
                Cylinder({side * CarWheelPlacement::WheelSideX(s), bottom + wheelRadius,
                          end * (s.z * 0.5f - 1.4f * wheelRadius)},
                         {wheelWidth, 2 * wheelRadius, 2 * wheelRadius}, 0, 2, 12);
    // Lamps at both ends; the same light colour serves head and tail lamps.
    for (float side : {-1.0f, 1.0f})
        for (float end : {-1.0f, 1.0f})
            Box({side * 0.32f * s.x, belt - 0.12f * s.y, end * (s.z * 0.5f + 0.005f)},
                {0.18f * s.x, 0.08f * s.y, 0.02f}, 3);
}

void MeshBuilder::Wheel(Vec3 s) {
    Cylinder({}, s, 0, 2, 14);
    // Rims on both faces, as the wheel is drawn on either side of the car; the spokes' cross turns with it.
    float rim = 0.62f * std::min(s.y, s.z);
    float face = 0.5f * s.x;
    float depth = std::max(0.01f, 0.08f * s.x);
    for (float sign : {-1.0f, 1.0f}) {
        Cylinder({sign * (face + depth * 0.5f), 0, 0}, {depth, rim, rim}, 0, 1, 12);
        Box({sign * (face + depth), 0, 0}, {depth, 0.92f * rim, 0.16f * rim}, 0);
        Box({sign * (face + depth), 0, 0}, {depth, 0.16f * rim, 0.92f * rim}, 0);
    }
}

void MeshBuilder::Person(Vec3 s) {
    float head = std::min({0.2f * s.y, s.x, s.z});
    float bodyHeight = s.y - head;
    float bottom = -s.y * 0.5f;
    Capsule({0, bottom + bodyHeight * 0.5f, 0}, {s.x, bodyHeight, s.z}, 0);
    Ellipsoid({0, bottom + bodyHeight + head * 0.5f, 0}, {head, head, head}, 1, 12, 8);
}

}  // namespace carlot
