#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

// GPU copies of the game's shapes, one per shape and size (to the centimetre). Kept for the whole run: a scene
// loaded again finds its meshes ready, so a reload costs no uploads.
class MeshCache {
public:
    struct Mesh {
        unsigned VertexArray = 0;
        unsigned Buffers[2] = {0, 0};
        int IndexCount = 0;
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    const Mesh& Get(MeshRenderer::Kind kind, Vec3 size);
    const Mesh& Get(MeshBuilder::Part part, Vec3 size);
    std::size_t Size() const { return m_meshes.size(); }

private:
    using Key = std::tuple<int, int, int, int>;  ///< shape (parts after the kinds), then centimetres
    template <typename Shape>
    const Mesh& Find(int shape, Shape which, Vec3 size);
    std::map<Key, Mesh> m_meshes;
};

}  // namespace carlot
