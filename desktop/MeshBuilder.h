#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

struct MeshVertex {
    float Position[3];
    float Normal[3];
    float Slot;  ///< which of the object's colours paints it: 0 body, 1 glass or head, 2 tyres, 3 lights
};

struct MeshData {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
};

// Low-poly geometry for the shapes the game's objects take, in metres, centred on the object's origin like the
// shapes' colliders. Every triangle winds counter-clockwise about its outward normal (by the right-hand rule on
// the raw coordinates), so the renderer can skip the faces turned away. Made on the CPU; MeshCache uploads it once
// per shape and size.
class MeshBuilder {
public:
    static MeshData Build(MeshRenderer::Kind kind, Vec3 size);
    // Pieces the renderer puts together itself: a car whose wheels are drawn one by one, and such a wheel.
    enum class Part { CarBodyWithoutWheels, Wheel };
    static MeshData Build(Part part, Vec3 size);

    void Box(Vec3 center, Vec3 size, int slot);
    // Round along `axis` (0 x, 1 y, 2 z); radii along the other two axes from `size`.
    void Cylinder(Vec3 center, Vec3 size, int axis, int slot, int segments = 16);
    void Ellipsoid(Vec3 center, Vec3 size, int slot, int segments = 16, int rings = 10);
    void Capsule(Vec3 center, Vec3 size, int slot);  ///< upright
    void Plane(Vec3 center, Vec3 size, int slot);    ///< flat in x and z, facing up
    void CarBody(Vec3 size, bool wheels = true);
    // A wheel rolling about x: tyre, rim and a cross of spokes, so its turning shows.
    void Wheel(Vec3 size);
    void Person(Vec3 size);

    MeshData Take() { return std::move(m_data); }

private:
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, int slot);
    std::uint32_t Vertex(Vec3 p, Vec3 n, int slot);
    MeshData m_data;
};

}  // namespace carlot
