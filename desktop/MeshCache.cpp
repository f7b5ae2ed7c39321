/*
 * Turns triangle lists built on the CPU into OpenGL buffers and keeps them in one map, so a key
 * seen before costs only a lookup. A plain shape's key holds its kind and its size in centimetres;
 * on a miss the mesh is built from that key and passed to Upload, which stores the parts. Upload
 * and the destructor call OpenGL directly, so both need the context current.
 */
#include "desktop/MeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "desktop/Gl.h"

namespace carlot {

namespace {
constexpr std::int32_t kPlainShape = -1;  ///< keys of plain shapes start with it, then the kind
}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, parts] : m_models)
        for (auto& part : parts) {
            glDeleteBuffers(2, part.Gpu.Buffers);
            glDeleteVertexArrays(1, &part.Gpu.VertexArray);
        }
}

// NaN and infinity count as 0, and the clamp keeps the result within 100,000,000 either way, which
// fits 32 bits. 1.236 m gives 124.
std::int32_t MeshCache::Centimetres(float metres) {
    if (!std::isfinite(metres)) return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(metres, -1e6f, 1e6f) * 100.0f));
}

const MeshCache::Mesh& MeshCache::Get(MeshRenderer::Kind kind, Vec3 size) {
    Key key{kPlainShape, static_cast<std::int32_t>(kind), Centimetres(size.x), Centimetres(size.y),
            Centimetres(size.z)};
    const auto& parts = Get(key, [&] {
        // Building from the key, not from size, gives the same mesh whoever asks first: 1.001 m
        // and 1.004 m both become 100 and share the 1.00 m mesh.
        Vec3 rounded{key[2] / 100.0f, key[3] / 100.0f, key[4] / 100.0f};
        Model model(1);
        model[0].Mesh = MeshBuilder::Build(kind, rounded);
        return model;
    });
    return parts.front().Gpu;
}

// The returned reference stays good as entries are added, since a std::map does not move its
// elements.
const std::vector<MeshCache::Part>& MeshCache::Upload(const Key& key, Model model) {
    std::vector<Part> parts;
    for (auto& piece : model) {
        const MeshData& data = piece.Mesh;
        if (data.Indices.empty()) continue;
        Mesh mesh;
        glGenVertexArrays(1, &mesh.VertexArray);
        glGenBuffers(2, mesh.Buffers);
        glBindVertexArray(mesh.VertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.Buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                     data.Vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint32_t)),
                     data.Indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, Slot)));
        // The vertex array remembers its index buffer, so it is unbound before later binds can
        // change it.
        glBindVertexArray(0);
        mesh.IndexCount = static_cast<int>(data.Indices.size());
        Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (const auto& v : data.Vertices) {
            low = {std::min(low.x, v.Position[0]), std::min(low.y, v.Position[1]), std::min(low.z, v.Position[2])};
            high = {std::max(high.x, v.Position[0]), std::max(high.y, v.Position[1]), std::max(high.z, v.Position[2])};
        }
        // The radius is half the box's diagonal: a part 2 by 4 by 4 m has a diagonal of 6 and a
        // radius of 3.
        parts.push_back({mesh, piece.Colors, (low + high) * 0.5f, (high - low) * 0.5f, (high - low).Length() * 0.5f});
    }
    return m_models.emplace(key, std::move(parts)).first->second;
}

}  // namespace carlot
