#pragma once

#include <algorithm>
#include <string>

#include "desktop/MeshBuilder.h"

namespace carlot::testing {

// Faces that wind against the normals they carry: each one is culled from the side it should show on, or lit from
// behind. Empty when every triangle turns counter-clockwise about its vertices' normals.
inline std::string FacesTurnedAway(const Model& model) {
    for (std::size_t p = 0; p < model.size(); ++p) {
        const MeshData& mesh = model[p].Mesh;
        for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
            const MeshVertex* v[3];
            for (int k = 0; k < 3; ++k) {
                std::uint32_t index = mesh.Indices[t + static_cast<std::size_t>(k)];
                if (index >= mesh.Vertices.size()) return "part " + std::to_string(p) + " indexes past its vertices";
                v[k] = &mesh.Vertices[index];
            }
            auto at = [](const MeshVertex* m) { return Vec3{m->Position[0], m->Position[1], m->Position[2]}; };
            Vec3 face = Vec3::Cross(at(v[1]) - at(v[0]), at(v[2]) - at(v[0]));
            if (face.Length() < 1e-9f) continue;
            for (const MeshVertex* m : v)
                if (Vec3::Dot(face, Vec3{m->Normal[0], m->Normal[1], m->Normal[2]}) <= 0)
                    return "part " + std::to_string(p) + ", triangle " + std::to_string(t / 3);
        }
    }
    return {};
}

struct Bounds {
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    Vec3 Size() const { return high - low; }
};

// Of the vertices of every part, or only of those painted in one slot of one part.
inline Bounds BoundsOf(const Model& model, int part = -1, int slot = -1) {
    Bounds b;
    for (std::size_t p = 0; p < model.size(); ++p) {
        if (part >= 0 && static_cast<int>(p) != part) continue;
        for (const auto& v : model[p].Mesh.Vertices) {
            if (slot >= 0 && static_cast<int>(v.Slot + 0.5f) != slot) continue;
            b.low = {std::min(b.low.x, v.Position[0]), std::min(b.low.y, v.Position[1]),
                     std::min(b.low.z, v.Position[2])};
            b.high = {std::max(b.high.x, v.Position[0]), std::max(b.high.y, v.Position[1]),
                      std::max(b.high.z, v.Position[2])};
        }
    }
    return b;
}

inline std::size_t VerticesOf(const Model& model) {
    std::size_t n = 0;
    for (const auto& part : model) n += part.Mesh.Vertices.size();
    return n;
}

}  // namespace carlot::testing
