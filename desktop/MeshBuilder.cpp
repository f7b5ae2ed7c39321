/*
 * Builds indexed triangle meshes out of simple solids. A shape works out its corners in its own
 * coordinates and adds them through Vertex, which applies the current frame, then stores indices
 * that refer to them. Flat faces get corners of their own so that edges stay sharp, while round
 * sides share corners with smooth normals. The turning order is matched to an outward direction,
 * so that a face's front and its normal agree. Profiles are outlines in z and y:
 * TriangulateProfile cuts them into triangles, and SidePanel and Extrude place them across x.
 */
#include "desktop/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {
constexpr float kPi = 3.14159265358979f;

// Lets a shape be written once for whichever axis it lies along: 0 is x, 1 is y, and other numbers
// mean z.
float& Axis(Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
float AxisOf(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Shoelace sum with z to the right and y up, positive for a counter-clockwise outline: the square
// (0,0), (1,0), (1,1), (0,1) gives 1, and the same points backwards give -1.
float SignedArea(std::span<const ProfilePoint> p) {
    float area = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % n];
        area += a.z * b.y - b.z * a.y;
    }
    return area * 0.5f;
}

// Twice the signed area of the triangle o, a, b: above zero when the path turns left at a.
float Cross2(ProfilePoint o, ProfilePoint a, ProfilePoint b) {
    return (a.z - o.z) * (b.y - o.y) - (a.y - o.y) * (b.z - o.z);
}

// Expects a counter-clockwise triangle. A point on its edge counts as outside.
bool InsideTriangle(ProfilePoint p, ProfilePoint a, ProfilePoint b, ProfilePoint c) {
    float d1 = Cross2(a, b, p), d2 = Cross2(b, c, p), d3 = Cross2(c, a, p);
    return d1 > 1e-7f && d2 > 1e-7f && d3 > 1e-7f;
}

}  // namespace

std::vector<std::array<int, 3>> TriangulateProfile(std::span<const ProfilePoint> profile) {
    std::vector<std::array<int, 3>> triangles;
    const int n = static_cast<int>(profile.size());
    if (n < 3) return triangles;
    // Ear clipping on a counter-clockwise copy of the polygon; the triples name the caller's points.
    std::vector<int> left(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) left[static_cast<std::size_t>(i)] = i;
    const bool clockwise = SignedArea(profile) < 0;
    // The tests below take a left turn for a convex corner, so a clockwise outline is walked
    // backwards. Its triangles are flipped again when stored, to keep the caller's direction.
    if (clockwise) std::reverse(left.begin(), left.end());
    auto at = [&](int i) { return profile[static_cast<std::size_t>(i)]; };
    int guard = 0;
    // Each pass removes a point or ends the loop, so n - 3 passes are enough and the guard is a
    // backstop. For a square 0, 1, 2, 3 the first pass cuts off (3, 0, 1) and leaves 1, 2, 3 as
    // the last triangle.
    while (left.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        const int m = static_cast<int>(left.size());
        for (int i = 0; i < m; ++i) {
            int ia = left[static_cast<std::size_t>((i + m - 1) % m)], ib = left[static_cast<std::size_t>(i)],
                ic = left[static_cast<std::size_t>((i + 1) % m)];
            ProfilePoint a = at(ia), b = at(ib), c = at(ic);
            float turn = Cross2(a, b, c);
            if (turn <= 1e-9f) {
                if (std::abs(turn) <= 1e-9f) {  // a point on a straight run adds nothing
                    left.erase(left.begin() + i);
                    clipped = true;
                    break;
                }
                // A right turn is a hollow corner, which can't be an ear yet; cutting its
                // neighbours may change that.
                continue;
            }
            bool ear = true;
            // A corner may be cut off only if no other remaining point lies inside it, or the
            // triangle would cover ground outside the outline.
            for (int j = 0; j < m && ear; ++j) {
                int k = left[static_cast<std::size_t>(j)];
                if (k == ia || k == ib || k == ic) continue;
                ear = !InsideTriangle(at(k), a, b, c);
            }
            if (!ear) continue;
            triangles.push_back(clockwise ? std::array<int, 3>{ic, ib, ia} : std::array<int, 3>{ia, ib, ic});
            left.erase(left.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: what is left stays open
    }
    if (left.size() == 3) {
        int ia = left[0], ib = left[1], ic = left[2];
        if (std::abs(Cross2(at(ia), at(ib), at(ic))) > 1e-9f)
            triangles.push_back(clockwise ? std::array<int, 3>{ic, ib, ia} : std::array<int, 3>{ia, ib, ic});
    }
    return triangles;
}

// The shape is centred on the origin and all in slot 0. Cylinders stand upright along y.
MeshData MeshBuilder::Build(MeshRenderer::Kind kind, Vec3 size) {
    MeshBuilder b;
    switch (kind) {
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
        default:  // a box; cars and people have models of their own
            b.Box({}, size, 0);
            break;
    }
    return b.Take();
}

// Affects only the vertices added afterwards. The old frame is returned so that a caller can put
// it back when done.
MeshBuilder::Frame MeshBuilder::SetFrame(Frame frame) {
    Frame old = m_frame;
    m_frame = frame;
    return old;
}

// The normal is turned but not moved, being a direction. The index returned is what the shapes
// build their triangles from.
std::uint32_t MeshBuilder::Vertex(Vec3 p, Vec3 n, int slot) {
    Vec3 at = m_frame.Offset + m_frame.Rotation.Rotate(p);
    Vec3 normal = m_frame.Rotation.Rotate(n);
    m_data.Vertices.push_back({{at.x, at.y, at.z}, {normal.x, normal.y, normal.z}, static_cast<float>(slot)});
    return static_cast<std::uint32_t>(m_data.Vertices.size() - 1);
}

void MeshBuilder::Emit(Vec3 a, Vec3 b, Vec3 c, Vec3 n, int slot) {
    std::uint32_t i0 = Vertex(a, n, slot), i1 = Vertex(b, n, slot), i2 = Vertex(c, n, slot);
    m_data.Indices.insert(m_data.Indices.end(), {i0, i1, i2});
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, int slot) {
    Vec3 n = Vec3::Cross(b - a, c - a);
    float length = n.Length();
    // Corners in a line, or on one spot, have no normal, so the triangle is dropped.
    if (length < 1e-9f) return;
    n = n / length;
    // Swapping b and c turns the triangle over, so the normal is negated along with it.
    if (Vec3::Dot(n, outward) < 0)
        Emit(a, c, b, -n, slot);
    else
        Emit(a, b, c, n, slot);
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, int slot) {
    // The diagonals give a normal for the whole face even when its corners are not quite in one
    // plane or two of them coincide.
    Vec3 n = Vec3::Cross(c - a, d - b);
    float length = n.Length();
    if (length < 1e-9f) return;
    n = n / length;
    if (Vec3::Dot(n, outward) < 0) n = -n;
    // Tests the given order against the normal, which may just have been flipped. Both halves are
    // summed, so a half without area does not decide it.
    bool forward = Vec3::Dot(Vec3::Cross(b - a, c - a), n) + Vec3::Dot(Vec3::Cross(c - a, d - a), n) >= 0;
    std::uint32_t i0 = Vertex(a, n, slot), i1 = Vertex(b, n, slot), i2 = Vertex(c, n, slot), i3 = Vertex(d, n, slot);
    if (forward)
        m_data.Indices.insert(m_data.Indices.end(), {i0, i1, i2, i0, i2, i3});
    else
        m_data.Indices.insert(m_data.Indices.end(), {i0, i2, i1, i0, i3, i2});
}

void MeshBuilder::Box(Vec3 c, Vec3 s, int slot) {
    TurnedBox(c, s, {}, slot);
}

void MeshBuilder::TurnedBox(Vec3 c, Vec3 s, Quat rotation, int slot) {
    Vec3 h = s * 0.5f;
    // Corners are picked by sign, scaled by half the size, turned about the box's centre and then
    // moved. A full box has 24 vertices, four for each face.
    auto p = [&](float x, float y, float z) { return c + rotation.Rotate({x * h.x, y * h.y, z * h.z}); };
    auto n = [&](float x, float y, float z) { return rotation.Rotate({x, y, z}); };
    Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), n(1, 0, 0), slot);
    Quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), n(-1, 0, 0), slot);
    Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), n(0, 1, 0), slot);
    Quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), n(0, -1, 0), slot);
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), n(0, 0, 1), slot);
    Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), n(0, 0, -1), slot);
}

void MeshBuilder::Frustum(Vec3 c, Vec3 s, float inset, int slot) {
    Vec3 h = s * 0.5f;
    // The top shrinks by `inset` on each side: a width of 2 with an inset of 0.3 is 1.4 at the
    // top. The floor of 0.001 keeps a large inset from turning the top inside out.
    float tx = std::max(h.x - inset, 0.001f), tz = std::max(h.z - inset, 0.001f);
    Vec3 b[4] = {{c.x - h.x, c.y - h.y, c.z - h.z},
                 {c.x + h.x, c.y - h.y, c.z - h.z},
                 {c.x + h.x, c.y - h.y, c.z + h.z},
                 {c.x - h.x, c.y - h.y, c.z + h.z}};
    Vec3 t[4] = {{c.x - tx, c.y + h.y, c.z - tz},
                 {c.x + tx, c.y + h.y, c.z - tz},
                 {c.x + tx, c.y + h.y, c.z + tz},
                 {c.x - tx, c.y + h.y, c.z + tz}};
    Quad(t[0], t[1], t[2], t[3], {0, 1, 0}, slot);
    Quad(b[0], b[1], b[2], b[3], {0, -1, 0}, slot);
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        Vec3 edge = (b[i] + b[j]) * 0.5f;
        // A level direction is enough for the sloping side, because Quad uses only its sign
        // against the normal.
        Quad(b[i], b[j], t[j], t[i], Vec3{edge.x - c.x, 0, edge.z - c.z}, slot);
    }
}

void MeshBuilder::Cylinder(Vec3 c, Vec3 s, int axis, int slot, int segments, bool caps) {
    // The next two axes in the cycle x, y, z span the round section: axis 1 gives u = z and v = x.
    // Each has its own radius, so the section may be an ellipse.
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
        // An ellipse's normal does not point straight away from the centre; dividing by the radii
        // gives its true direction. The floor avoids dividing by zero on a flat shape.
        Axis(n, u) = std::cos(angle) / std::max(ru, 1e-4f);
        Axis(n, v) = std::sin(angle) / std::max(rv, 1e-4f);
        return n.Normalized();
    };
    // The round side is smooth: each edge's two points are shared by the faces either side of it.
    const auto base = static_cast<std::uint32_t>(m_data.Vertices.size());
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * i / segments;
        // Lower point, then upper: segment i owns base + 2i and base + 2i + 1, which the index
        // loop below relies on.
        Vertex(point(a, -half), radial(a), slot);
        Vertex(point(a, half), radial(a), slot);
    }
    const float a1 = 2 * kPi / segments;
    const Vec3 outward = radial(a1 * 0.5f);
    // One test on the first face settles the order for the whole side. It is made before the frame
    // is applied, as a rotation does not change which way a face turns.
    const bool forward =
        Vec3::Dot(Vec3::Cross(point(a1, -half) - point(0, -half), point(a1, half) - point(0, -half)), outward) > 0;
    for (int i = 0; i < segments; ++i) {
        std::uint32_t b0 = base + 2 * static_cast<std::uint32_t>(i), t0 = b0 + 1;
        // The remainder joins the last face to the first pair of points.
        std::uint32_t b1 = base + 2 * static_cast<std::uint32_t>((i + 1) % segments), t1 = b1 + 1;
        if (forward)
            m_data.Indices.insert(m_data.Indices.end(), {b0, b1, t1, b0, t1, t0});
        else
            m_data.Indices.insert(m_data.Indices.end(), {b0, t1, b1, b0, t0, t1});
    }
    if (!caps) return;
    for (float sign : {-1.0f, 1.0f}) {
        Vec3 n;
        Axis(n, axis) = sign;
        Vec3 center = c;
        Axis(center, axis) += sign * half;
        // The caps have points of their own, since sharing the side's normals would shade the rim
        // as if it were rounded. The order is tested for each cap because the two face opposite
        // ways.
        const auto base = static_cast<std::uint32_t>(m_data.Vertices.size());
        Vertex(center, n, slot);
        for (int i = 0; i < segments; ++i) Vertex(point(2 * kPi * i / segments, sign * half), n, slot);
        bool forward =
            Vec3::Dot(Vec3::Cross(point(0, sign * half) - center, point(2 * kPi / segments, sign * half) - center), n) >
            0;
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = base + 1 + static_cast<std::uint32_t>(i);
            std::uint32_t b = base + 1 + static_cast<std::uint32_t>((i + 1) % segments);
            m_data.Indices.insert(m_data.Indices.end(), {base, forward ? a : b, forward ? b : a});
        }
    }
}

// A flat round face seen from one side. `size` is its full width, and a `sign` of 0 counts as
// positive.
void MeshBuilder::Disc(Vec3 c, float size, int axis, float sign, int slot, int segments) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    Vec3 n;
    Axis(n, axis) = sign < 0 ? -1.0f : 1.0f;
    auto point = [&](int i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 p = c;
        Axis(p, u) += std::cos(a) * size * 0.5f;
        Axis(p, v) += std::sin(a) * size * 0.5f;
        return p;
    };
    // A fan about the centre, sharing its points.
    const auto base = static_cast<std::uint32_t>(m_data.Vertices.size());
    Vertex(c, n, slot);
    for (int i = 0; i < segments; ++i) Vertex(point(i), n, slot);
    bool forward = Vec3::Dot(Vec3::Cross(point(0) - c, point(1) - c), n) > 0;
    for (int i = 0; i < segments; ++i) {
        std::uint32_t a = base + 1 + static_cast<std::uint32_t>(i);
        std::uint32_t b = base + 1 + static_cast<std::uint32_t>((i + 1) % segments);
        m_data.Indices.insert(m_data.Indices.end(), {base, forward ? a : b, forward ? b : a});
    }
}

void MeshBuilder::Ellipsoid(Vec3 c, Vec3 s, int slot, int segments, int rings) {
    // Smooth: a grid of shared points with the surface's own normals, a ring of them per latitude.
    Vec3 r = s * 0.5f;
    const auto base = static_cast<std::uint32_t>(m_data.Vertices.size());
    // The first ring is the top pole and the last the bottom one. Each pole is stored `segments`
    // times on one spot, which keeps the index arithmetic the same for all rings.
    for (int ring = 0; ring <= rings; ++ring) {
        float phi = kPi * ring / rings;  // from the top down
        for (int i = 0; i < segments; ++i) {
            float theta = 2 * kPi * i / segments;
            Vec3 unit{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            Vec3 p{c.x + unit.x * r.x, c.y + unit.y * r.y, c.z + unit.z * r.z};
            Vec3 n = Vec3{unit.x / std::max(r.x, 1e-4f), unit.y / std::max(r.y, 1e-4f), unit.z / std::max(r.z, 1e-4f)}
                         .Normalized();
            Vertex(p, n, slot);
        }
    }
    auto at = [&](int ring, int i) {
        return base + static_cast<std::uint32_t>(ring * segments + ((i % segments) + segments) % segments);
    };
    auto position = [&](std::uint32_t index) {
        const auto& v = m_data.Vertices[index].Position;
        return Vec3{v[0], v[1], v[2]};
    };
    // The points were placed through the frame; the turning order is checked on them, as placed.
    auto face = [&](std::uint32_t a, std::uint32_t b, std::uint32_t d) {
        Vec3 pa = position(a), pb = position(b), pd = position(d);
        // Outward is from the centre to the middle of the triangle. The centre has to go through
        // the frame too, because the points read back already have.
        Vec3 out = (pa + pb + pd) * (1.0f / 3) - (m_frame.Offset + m_frame.Rotation.Rotate(c));
        if (Vec3::Dot(Vec3::Cross(pb - pa, pd - pa), out) < 0) std::swap(b, d);
        m_data.Indices.insert(m_data.Indices.end(), {a, b, d});
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int i = 0; i < segments; ++i) {
            // The two tests leave out the triangles at the poles that would have two corners on
            // one spot. With 14 segments and 8 rings, 14 * 14 = 196 triangles remain.
            if (ring > 0) face(at(ring, i), at(ring, i + 1), at(ring + 1, i + 1));
            if (ring < rings - 1) face(at(ring, i), at(ring + 1, i + 1), at(ring + 1, i));
        }
}

void MeshBuilder::Capsule(Vec3 c, Vec3 s, int slot) {
    float radiusX = s.x * 0.5f, radiusZ = s.z * 0.5f;
    float cap = std::min({radiusX, radiusZ, s.y * 0.5f});  // the round ends never outgrow the height
    // A size of (0.5, 1.8, 0.5) gives a cap of 0.25 and a body of 1.3, so the ends are centred
    // 0.65 from the middle and reach 0.9. When the height is no more than the smaller width, the
    // body is 0 and both ends fall on one spot.
    float body = std::max(0.0f, s.y - 2 * cap);
    if (body > 0) Cylinder(c, {s.x, body, s.z}, 1, slot, 14);
    // Two half-spheres, drawn whole: the hidden halves sit inside the body.
    Ellipsoid({c.x, c.y + body * 0.5f, c.z}, {s.x, 2 * cap, s.z}, slot, 14, 8);
    Ellipsoid({c.x, c.y - body * 0.5f, c.z}, {s.x, 2 * cap, s.z}, slot, 14, 8);
}

// One face looking up, with no underside; s.y plays no part.
void MeshBuilder::Plane(Vec3 c, Vec3 s, int slot) {
    Vec3 h = s * 0.5f;
    Quad({c.x - h.x, c.y, c.z - h.z}, {c.x - h.x, c.y, c.z + h.z}, {c.x + h.x, c.y, c.z + h.z},
         {c.x + h.x, c.y, c.z - h.z}, {0, 1, 0}, slot);
}

// Blends the two half widths by height and holds the end values outside the range. With 0.9 at y =
// 0.5 and 0.6 at y = 1.5, y = 1 gives 0.75 and y = 2 gives 0.6. Without any height between them,
// the bottom value counts.
float MeshBuilder::Sides::HalfAt(float y) const {
    float span = YTop - YBottom;
    float t = std::abs(span) < 1e-6f ? 0 : std::clamp((y - YBottom) / span, 0.0f, 1.0f);
    return HalfBottom + (HalfTop - HalfBottom) * t;
}

void MeshBuilder::SidePanel(std::span<const ProfilePoint> profile, Sides sides, float outset, int slot, float side) {
    auto triangles = TriangulateProfile(profile);
    // The side's own plane: x = half(y), leaning in as the half width shrinks.
    float lean = (sides.HalfTop - sides.HalfBottom) / std::max(sides.YTop - sides.YBottom, 1e-6f);
    Vec3 normal = Vec3{side, -side * lean, 0}.Normalized();
    auto point = [&](const ProfilePoint& p) { return Vec3{side * sides.HalfAt(p.y), p.y, p.z} + normal * outset; };
    // One plane: its corners are shared by its triangles, which all turn the same way about the normal.
    const auto base = static_cast<std::uint32_t>(m_data.Vertices.size());
    // The points go in under the profile's own numbering, so a triangle's indices need only `base`
    // added.
    for (const auto& p : profile) Vertex(point(p), normal, slot);
    for (const auto& t : triangles) {
        auto i = static_cast<std::size_t>(t[0]), j = static_cast<std::size_t>(t[1]), k = static_cast<std::size_t>(t[2]);
        Vec3 a = point(profile[i]), b = point(profile[j]), c = point(profile[k]);
        // The outline is mirrored between the two sides and may run either way round, so the order
        // is settled for each triangle.
        if (Vec3::Dot(Vec3::Cross(b - a, c - a), normal) < 0) std::swap(j, k);
        m_data.Indices.insert(m_data.Indices.end(),
                              {base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(j),
                               base + static_cast<std::uint32_t>(k)});
    }
}

void MeshBuilder::SidePanels(std::span<const ProfilePoint> profile, Sides sides, float outset, int slot) {
    SidePanel(profile, sides, outset, slot, 1);
    SidePanel(profile, sides, outset, slot, -1);
}

void MeshBuilder::Extrude(std::span<const ProfilePoint> profile, Sides sides, int sideSlot, int edgeSlot,
                          std::span<const int> edgeSlots) {
    const std::size_t n = profile.size();
    if (n < 3) return;
    SidePanels(profile, sides, 0, sideSlot);
    // Makes the outward directions below come out right whichever way round the outline runs.
    const float turn = SignedArea(profile) >= 0 ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const ProfilePoint& a = profile[i];
        const ProfilePoint& b = profile[(i + 1) % n];
        // For the bottom edge of a counter-clockwise square dz is 1 and dy is 0, so `out` becomes
        // (0, -1, 0), straight down.
        float dz = b.z - a.z, dy = b.y - a.y;
        // A repeated point makes an edge without a direction, so it gets no face, though it still
        // counts in the numbering of edgeSlots.
        if (std::abs(dz) + std::abs(dy) < 1e-6f) continue;
        // Outward in the side view: to the right of the edge when the points turn counter-clockwise.
        Vec3 out{0, -dz * turn, dy * turn};
        float ha = sides.HalfAt(a.y), hb = sides.HalfAt(b.y);
        // Edge i runs from point i to the next one; edges past the end of edgeSlots take edgeSlot.
        int slot = i < edgeSlots.size() ? edgeSlots[i] : edgeSlot;
        Quad({ha, a.y, a.z}, {hb, b.y, b.z}, {-hb, b.y, b.z}, {-ha, a.y, a.z}, out, slot);
    }
}

}  // namespace carlot
