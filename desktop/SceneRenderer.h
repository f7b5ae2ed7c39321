#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/Mat4.h"
#include "desktop/MeshCache.h"
#include "desktop/SceneModels.h"
#include "desktop/ShaderProgram.h"
#include "desktop/SignText.h"
#include "platform/math/Math.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

class Engine;
class MinimapCamera;
class SceneObject;

// Draws the loaded scene: the sky, then every shape on, lit by one sun and the sky's ambient light, as the
// screen's camera sees it up to its far clip, and the places' names on their signs. Also draws the same world from
// above for the minimap.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Returns "" or why the GPU could not take our shaders.
    std::string Init();

    // Gathers what to draw this frame; both views below draw from it.
    void Collect(Engine& engine);
    // The main view, into the bound framebuffer of `width` x `height` pixels.
    void DrawMain(Engine& engine, int width, int height);
    // The minimap's top-down view around `camera`, into the bound framebuffer.
    void DrawTopDown(const MinimapCamera& camera, int width, int height, Color background);

    // The minimap's look from above: world to the map's square, x right and y up in -0.5..0.5.
    struct TopDownFrame {
        Vec3 Center;
        Vec3 Right;
        Vec3 Up;  ///< the map's up: the owner's forward when the map turns with it
        float Size = 1;
    };
    static TopDownFrame FrameOf(const MinimapCamera& camera);

    std::size_t DrawnLastFrame() const { return m_drawn; }
    MeshCache& Meshes() { return m_meshes; }

private:
    struct DrawItem {
        Mat4 Model;
        const MeshCache::Mesh* Mesh = nullptr;
        Color Colors[4];
        Vec3 Center;
        float Radius = 0;
        bool Transparent = false;
        bool Mirrored = false;    ///< a negative scale turns its faces inside out
        bool ShadowOnly = false;  ///< not in view: only casts its shadow
    };
    void AddShape(const MeshCache::Mesh& mesh, const Mat4& model, Vec3 center, float radius, const Color (&colors)[4]);
    void DrawItems(const Mat4& viewProjection, Vec3 eye, float farClip, Color fog, float fogStart, Vec3 ambient,
                   bool cullByDistance, bool transparent);

    MeshCache m_meshes;
    SceneModels m_models{m_meshes};
    std::vector<SceneModels::Piece> m_pieces;
    ShaderProgram m_lit;
    ShaderProgram m_sky;
    SignText m_signs;
    unsigned m_emptyVertexArray = 0;
    std::vector<DrawItem> m_items;
    Color m_skyTop{0.35f, 0.6f, 0.95f, 1};
    Color m_skyHorizon{0.8f, 0.88f, 0.95f, 1};
    std::size_t m_drawn = 0;
};

}  // namespace carlot
