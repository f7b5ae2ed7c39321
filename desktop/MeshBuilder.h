#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

struct MeshVertex {
    float Position[3];
    float Normal[3];
    float Slot;  ///< which of the part's four colours paints it
};

struct MeshData {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
};

// One colour of a model's part: the object's material of that slot, or Fixed where the object has none there; with
// no slot, a colour of the model's own (a car's glass, a tyre, a tail lamp).
struct PartColor {
    int Material = -1;  ///< the object's material slot; -1: always Fixed
    Color Fixed{1, 1, 1, 1};

    static PartColor Slot(int material, Color fallback = {0.8f, 0.8f, 0.8f, 1}) { return {material, fallback}; }
    static PartColor Of(Color color) { return {-1, color}; }
};

// A piece of a model drawn in one go with four colours of its own. A model is one or more parts: a car needs more
// colours than one part has.
struct ModelPart {
    MeshData Mesh;
    std::array<PartColor, 4> Colors{PartColor::Slot(0), PartColor::Slot(1), PartColor::Slot(2), PartColor::Slot(3)};
};
using Model = std::vector<ModelPart>;

struct ProfilePoint {
    float z, y;  ///< a point of a side view: along the object's z, up its y
};

// Low-poly geometry for the shapes and models of the game's objects, in metres, centred on the object's origin like
// the shapes' colliders unless a model says otherwise. Every triangle winds counter-clockwise about its outward
// normal (by the right-hand rule on the raw coordinates), so the renderer can skip the faces turned away; each face
// has vertices of its own, so the shading stays flat. Made on the CPU; MeshCache uploads it once per shape.
class MeshBuilder {
public:
    static MeshData Build(MeshRenderer::Kind kind, Vec3 size);  ///< the plain shapes

    // Where the next pieces go: every point made from here on is turned by Rotation, then moved by Offset.
    struct Frame {
        Vec3 Offset;
        Quat Rotation;
    };
    Frame SetFrame(Frame frame);  ///< returns the frame it replaces
    Frame CurrentFrame() const { return m_frame; }

    // Faces. The corners may come in either turning order: `outward` says which side is out.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, int slot);
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, int slot);  ///< corners in order round the edge

    void Box(Vec3 center, Vec3 size, int slot);
    void TurnedBox(Vec3 center, Vec3 size, Quat rotation, int slot);
    // A box whose top is narrower than its bottom by `inset` on every side: a roof's parapet, a lamp's head.
    void Frustum(Vec3 center, Vec3 size, float inset, int slot);
    // Round along `axis` (0 x, 1 y, 2 z); radii along the other two axes from `size`.
    void Cylinder(Vec3 center, Vec3 size, int axis, int slot, int segments = 16, bool caps = true);
    void Ellipsoid(Vec3 center, Vec3 size, int slot, int segments = 16, int rings = 10);
    // A flat round face, `size` across, facing along +axis (0 x, 1 y, 2 z) or -axis when `sign` is negative.
    void Disc(Vec3 center, float size, int axis, float sign, int slot, int segments = 12);
    void Capsule(Vec3 center, Vec3 size, int slot);  ///< upright
    void Plane(Vec3 center, Vec3 size, int slot);    ///< flat in x and z, facing up

    // A side view pushed out across x: the profile (any simple polygon, either turning order) is the shape of both
    // sides, between -half and +half width, where the half width goes linearly from halfBottom at yBottom to
    // halfTop at yTop, so the sides may lean in. The sides take sideSlot, the faces round the edge edgeSlot, or the
    // slot of each edge (from point i to i + 1) where `edgeSlots` gives them.
    struct Sides {
        float HalfBottom, HalfTop, YBottom, YTop;
        float HalfAt(float y) const;
    };
    void Extrude(std::span<const ProfilePoint> profile, Sides sides, int sideSlot, int edgeSlot,
                 std::span<const int> edgeSlots = {});
    // Only the two sides of such a shape, `outset` metres off them: a window or a pillar laid on a leaning side.
    void SidePanels(std::span<const ProfilePoint> profile, Sides sides, float outset, int slot);
    void SidePanel(std::span<const ProfilePoint> profile, Sides sides, float outset, int slot, float side);

    MeshData Take() { return std::move(m_data); }
    std::size_t VertexCount() const { return m_data.Vertices.size(); }

private:
    std::uint32_t Vertex(Vec3 p, Vec3 n, int slot);
    void Emit(Vec3 a, Vec3 b, Vec3 c, Vec3 n, int slot);
    MeshData m_data;
    Frame m_frame;
};

// The triangles of a simple polygon, as index triples into it, each in the polygon's own turning order.
std::vector<std::array<int, 3>> TriangulateProfile(std::span<const ProfilePoint> profile);

}  // namespace carlot
