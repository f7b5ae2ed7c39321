#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

// GPU copies of the game's shapes and models, one per key: what was built and to what measures (to the centimetre),
// pose frame included. Kept for the whole run: a scene loaded again finds its meshes ready, so a reload costs no
// uploads.
class MeshCache {
public:
    struct Mesh {
        unsigned VertexArray = 0;
        unsigned Buffers[2] = {0, 0};
        int IndexCount = 0;
    };
    struct Part {
        Mesh Gpu;
        std::array<PartColor, 4> Colors;
        Vec3 Center;    ///< of the box and the sphere round the part, in the model's own frame
        Vec3 HalfSize;  ///< of that box
        float Radius = 0;
    };
    using Key = std::vector<std::int32_t>;

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // A model's parts, made by `build` (returning a Model) the first time its key is asked for.
    template <class Build>
    const std::vector<Part>& Get(const Key& key, Build&& build) {
        auto it = m_models.find(key);
        if (it != m_models.end()) return it->second;
        return Upload(key, build());
    }
    // A plain shape, as a collider with no shape of its own shows.
    const Mesh& Get(MeshRenderer::Kind kind, Vec3 size);
    std::size_t Size() const { return m_models.size(); }

    static std::int32_t Centimetres(float metres);

private:
    const std::vector<Part>& Upload(const Key& key, Model model);
    std::map<Key, std::vector<Part>> m_models;
};

}  // namespace carlot
