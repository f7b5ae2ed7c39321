#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/GroundCover.h"
#include "desktop/Mat4.h"
#include "desktop/MeshCache.h"
#include "desktop/OffscreenTarget.h"
#include "desktop/SceneModels.h"
#include "desktop/ShaderProgram.h"
#include "desktop/ShadowMap.h"
#include "desktop/SignText.h"
#include "desktop/SunView.h"
#include "platform/math/Math.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

class Engine;
class MinimapCamera;
class SceneObject;

// Draws the loaded scene as the screen's camera sees it up to its far clip: every shape on, lit by the sky's sun
// (with the shadows it casts over the part of the city in view) and by the light of the sky above and the ground
// below, fading into a haze of the sky's colours with distance; then the sky with its sun where nothing was drawn,
// and the places' names on their signs. Colours are given as the eye sees them (sRGB); light is added up in linear
// terms and turned back for the screen as each pixel is written. Also draws the same world from above for the
// minimap.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Returns "" or why the GPU could not take our shaders.
    std::string Init();

    // What the view may cost, as the player chose it.
    struct Quality {
        int ShadowMapSize = 1024;   ///< texels a side; 0: no shadows
        int ShadowTaps = 1;         ///< filtered lookups of the map a pixel: 1, or 4 for softer edges
        float ShadowDistance = 80;  ///< metres along the view that shadows reach (farther from high up)
        int Samples = 1;            ///< a pixel, for smooth edges: 1 (none), 2 or 4
        bool operator==(const Quality&) const = default;
    };
    // From the next drawing on.
    void SetQuality(const Quality& quality) { m_quality = quality; }
    const Quality& CurrentQuality() const { return m_quality; }
    // What the GPU refused since the last call (a shadow map, multisampling), and what the view does instead; "".
    std::string TakeProblem() { return std::exchange(m_problem, {}); }

    // Gathers what to draw this frame; both views below draw from it.
    void Collect(Engine& engine);
    // The main view, into framebuffer `target` (0: the window's) of `width` x `height` pixels, which it leaves bound.
    void DrawMain(Engine& engine, unsigned target, int width, int height);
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
        Color Colors[4];  ///< linear
        Vec3 Center;
        float Radius = 0;
        float Lowest = 0, Highest = 0;  ///< heights its shape spans
        bool Transparent = false;
        bool Mirrored = false;  ///< a negative scale turns its faces inside out
        bool ShadowOnly =
            false;            ///< the body the camera rides in, the walker's own: not seen, but it throws its shadow
        bool Ground = false;  ///< the ground itself, or one of its tiles: drawn after what stands on it
        bool Level = false;   ///< its box lies square to the world's axes
        float HalfX = 0, HalfZ = 0;  ///< half its extent along the world's x and z, when level
    };
    // Where the shadows end along the view, and the program for what lies wholly beyond.
    struct Beyond {
        ShaderProgram* Program = nullptr;
        Vec3 Eye, Forward;
        float Reach = 0;
    };
    // The light of one view, in linear terms.
    struct Lighting {
        Vec3 SunDirection;
        Vec3 SunColor;
        Vec3 SkyLight;     ///< from straight above
        Vec3 GroundLight;  ///< from straight below: the sunlit ground's
        Vec3 Top, Horizon;
        Vec3 Eye, Forward;
        float HazeDensity = 0;  ///< a metre
        float FogStart = 0, FarClip = 1000;
    };
    // Planes a shape's bounding sphere must be inside of to be seen.
    struct Frustum {
        float Planes[6][4];
        static Frustum Of(const Mat4& viewProjection);
        bool Sees(Vec3 center, float radius) const;
    };

    // `halfSize`: half the mesh's own extent on each axis, before the model's scale.
    void AddShape(const MeshCache::Mesh& mesh, const Mat4& model, Vec3 center, float radius, Vec3 halfSize,
                  const Color (&colors)[4], bool shadowOnly = false);
    Lighting SkyLighting(const Material& sky) const;
    bool PrepareShadows(const SunView::Eye& eye, const Lighting& light, SunView& sun);
    unsigned PrepareMultisampling(unsigned target, int width, int height);
    void Resolve(unsigned multisampled, unsigned target, int width, int height);
    ShaderProgram& Lit(bool shadows);
    void UseLit(ShaderProgram& lit, const Mat4& viewProjection, const Lighting& light, const SunView* sun);
    void SortFrom(Vec3 eye);  ///< the drawing order of the items, nearest first
    void MarkGround();
    // `beyond`: solid shapes wholly beyond the shadows' reach are drawn with its program.
    void DrawItems(ShaderProgram& lit, const Frustum& view, bool transparent, const Beyond* beyond = nullptr);
    void DrawSky(const Mat4& viewProjection, const Lighting& light);

    MeshCache m_meshes;
    SceneModels m_models{m_meshes};
    std::vector<SceneModels::Piece> m_pieces;
    ShaderProgram m_lit[3];  ///< without shadows, with one lookup of the map, with four
    ShaderProgram m_sunDepth;
    ShaderProgram m_sky;
    SignText m_signs;
    ShadowMap m_shadowMap;
    OffscreenTarget m_multisampled;
    OffscreenTarget m_resolved;     ///< on the way from the multisampled picture to a frame of another format
    bool m_resolveChecked = false;  ///< the frame took a resolve straight from the multisampled picture, or not
    bool m_resolveThrough = false;  ///< it did not: the picture goes through m_resolved
    Quality m_quality;
    float m_shadowReach = 0;                   ///< this frame's, metres along the view
    std::optional<float> m_groundTop;          ///< the height of the ground's face, when there is a ground
    std::optional<GroundCover> m_groundCover;  ///< the ground's face, when its tiles make one whole rectangle
    std::string m_problem;
    bool m_shadowsRefused = false;  ///< at this quality: not asked of the GPU again until it changes
    bool m_multisamplingRefused = false;
    Quality m_refusedAt;
    unsigned m_emptyVertexArray = 0;
    std::vector<DrawItem> m_items;
    std::vector<std::size_t> m_order;
    std::shared_ptr<const Material> m_skyMaterial;  ///< the sky drawn this frame
    std::size_t m_drawn = 0;
};

}  // namespace carlot
