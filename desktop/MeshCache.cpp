#include "desktop/MeshCache.h"

#include <cmath>
#include <cstddef>

#include "desktop/Gl.h"
#include "desktop/MeshBuilder.h"

namespace carlot {

namespace {
int Centimetres(float metres) {
    return static_cast<int>(std::lround(metres * 100.0f));
}
constexpr int kFirstPart = 1000;
}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, mesh] : m_meshes) {
        glDeleteBuffers(2, mesh.Buffers);
        glDeleteVertexArrays(1, &mesh.VertexArray);
    }
}

const MeshCache::Mesh& MeshCache::Get(MeshRenderer::Kind kind, Vec3 size) {
    return Find(static_cast<int>(kind), kind, size);
}

const MeshCache::Mesh& MeshCache::Get(MeshBuilder::Part part, Vec3 size) {
    return Find(kFirstPart + static_cast<int>(part), part, size);
}

template <typename Shape>
const MeshCache::Mesh& MeshCache::Find(int shape, Shape which, Vec3 size) {
    Key key{shape, Centimetres(size.x), Centimetres(size.y), Centimetres(size.z)};
    auto it = m_meshes.find(key);
    if (it != m_meshes.end()) return it->second;

    Vec3 rounded{std::get<1>(key) / 100.0f, std::get<2>(key) / 100.0f, std::get<3>(key) / 100.0f};
    MeshData data = MeshBuilder::Build(which, rounded);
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
    glBindVertexArray(0);
    mesh.IndexCount = static_cast<int>(data.Indices.size());
    return m_meshes.emplace(key, mesh).first->second;
}

}  // namespace carlot
