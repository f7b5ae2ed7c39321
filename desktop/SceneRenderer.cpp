#include "desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "desktop/Gl.h"
#include "platform/core/Engine.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/Sky.h"

namespace carlot {

namespace {

// The lit shapes. SHADOW_TAPS (0, 1 or 4) is set before the source: how many filtered lookups of the sun's depth a
// pixel makes; 0 leaves the shadows out altogether.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSlot;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uColors[4];
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
// Shapes beyond the shadows' reach are drawn without them: the same point must land on the same depth either way.
invariant gl_Position;
#if SHADOW_TAPS > 0
uniform mat4 uSunMap;
uniform vec3 uSunDirection;
uniform float uNormalOffset;
out vec3 vSunMap;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = uColors[int(aSlot + 0.5)];
#if SHADOW_TAPS > 0
    // The point looked up is pushed off its face, the more the face turns from the sun, so that a face never
    // shades itself.
    vec3 n = normalize(vNormal);
    float facing = clamp(dot(n, -uSunDirection), 0.0, 1.0);
    vSunMap = (uSunMap * vec4(world.xyz + n * (uNormalOffset * (1.5 - facing)), 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// What the sky and the haze share: the sky's colour along a ray, and the conversion of linear light for the screen.
// Both run for every pixel on a software renderer too, so they keep to square roots and products.
constexpr const char* kSkyColour = R"(
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
// The sun's glow about it, strongest along the horizon below a low sun.
vec3 SunGlow(vec3 ray) {
    float s = max(dot(ray, -uSunDirection), 0.0);
    float s4 = (s * s) * (s * s);
    return uSunColor * (0.3 * s4 * s4 * s4);
}
vec3 SkyColour(vec3 ray) {
    float up = ray.y;
    vec3 above = mix(uHorizon, uTop, sqrt(clamp(up, 0.0, 1.0)));
    vec3 below = uHorizon * mix(1.0, 0.8, clamp(-up * 4.0, 0.0, 1.0));
    return (up >= 0.0 ? above : below) + SunGlow(ray);
}
// Linear light to sRGB: within a quarter of a step of 255 of the exact curve, but for the darkest shades (up to
// 2.5 steps there).
vec3 ForScreen(vec3 linear) {
    linear = clamp(linear, 0.0, 1.0);
    vec3 s1 = sqrt(linear);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return max(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * linear, 0.0);
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uEye;
uniform float uHazeDensity;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
#if SHADOW_TAPS > 0
in vec3 vSunMap;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uForward;
uniform float uShadowReach;
// 1 in the sun, 0 in shadow. Every lookup compares four texels and blends them. The shadows fade out towards their
// reach, so no line shows where they end; the map covers everything the view shows nearer than that.
float Sunlit() {
#if SHADOW_TAPS == 1
    float lit = texture(uShadowMap, vSunMap);
#else
    float d = 0.75 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vSunMap + vec3(-d, -d, 0.0)) + texture(uShadowMap, vSunMap + vec3(d, -d, 0.0)) +
                        texture(uShadowMap, vSunMap + vec3(-d, d, 0.0)) + texture(uShadowMap, vSunMap + vec3(d, d, 0.0)));
#endif
    return mix(lit, 1.0, smoothstep(0.8 * uShadowReach, uShadowReach, dot(vWorld - uEye, uForward)));
}
#else
float Sunlit() { return 1.0; }
#endif
void main() {
    vec3 n = normalize(vNormal);
    float facing = dot(n, -uSunDirection);
    float sun = max(facing, 0.0) * Sunlit();
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    vec3 lit = vColor.rgb * (ambient + uSunColor * sun);
    // A light haze over distance, thickening smoothly to the colour of the sky just behind each point by the far
    // clip: a building far off fades into the sky it stands against (no pale band where the sky above is deeper),
    // and the ground at the far clip is the sky's own colour there, so its ragged last row shows no edge.
    vec3 seen = vWorld - uEye;
    float away = length(seen);
    float edge = smoothstep(uFogStart, max(uFogEnd, uFogStart + 0.001), away);
    float haze = 1.0 - exp2(-uHazeDensity * away) * (1.0 - edge);
    fragColor = vec4(ForScreen(mix(lit, SkyColour(seen / max(away, 1e-6)), haze)), vColor.a);
}
)";

// The depth the sun sees; nothing else.
constexpr const char* kSunDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uSunViewProjection;
uniform mat4 uModel;
void main() {
    gl_Position = uSunViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* kSunDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen; each pixel looks up its view ray and takes the sky's colour along it, with
// the sun's disc.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // From the eye to the far plane, scaled by w: linear across the screen, so it can be carried to every pixel.
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz - uEye * far.w;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only pixels nothing covers take it
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vRay;
out vec4 fragColor;
void main() {
    vec3 ray = normalize(vRay);
    float disc = smoothstep(0.99984, 0.99991, dot(ray, -uSunDirection));  // about a degree across
    fragColor = vec4(ForScreen(SkyColour(ray) + uSunColor * (3.0 * disc)), 1.0);
}
)";

constexpr const char* kVersion = "#version 330 core\n";

// The minimap's even light from above: the same for every sky, so the map reads the same at any time of day.
const Vec3 kMapSunDirection = Vec3{-0.35f, -0.85f, 0.4f}.Normalized();
constexpr Vec3 kMapSunColor{0.55f, 0.52f, 0.46f};
constexpr Vec3 kMapAmbient{0.5f, 0.5f, 0.5f};

// How the sky's colours turn into light on the city (linear terms).
constexpr float kSkyLightHorizon = 0.15f;  ///< of the light from above, the share of the horizon's colour
constexpr float kSkyLightPale = 0.4f;      ///< how much of its colour it loses
constexpr float kSkyLightStrength = 0.6f;
constexpr float kLeastSkyLight = 0.2f;     ///< luminance
constexpr float kLightOnGround = 0.8f;     ///< luminance of the light on level ground the eye gets used to...
constexpr float kMostExposure = 1.6f;      ///< ...making up for a dim sky no more than this
constexpr float kGroundAlbedo = 0.18f;     ///< of the light that reaches the ground, what it throws back up
constexpr float kHazeAtKilometre = 0.35f;  ///< of a thing's colour the haze takes at 1000 m, far clip aside
// How far the sun's depth is pushed back, by the slope of a face and in steps of the map, and the point looked up
// pushed off its face (in texels): without them a lit face shades itself in speckles.
constexpr float kShadowSlopeBias = 2.0f, kShadowBias = 2.0f;
constexpr float kNormalOffsetTexels = 1.0f;
constexpr float kReachPerHeight = 2;      ///< metres the shadows reach farther for each metre over the highest roof
constexpr float kGroundThickness = 0.1f;  ///< metres: what rises no more than this above the ground lies on it
constexpr float kWideGround = 20;         ///< metres round: the least of a piece of the ground (a slab or a tile)

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Vec3 Linear(Color c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

float Luminance(Vec3 linear) {
    return 0.2126f * linear.x + 0.7152f * linear.y + 0.0722f * linear.z;
}

bool HasDrawnShape(const SceneObject& object) {
    if (object.Get<MeshRenderer>()) return true;
    for (const SceneObject* child : object.Children())
        if (HasDrawnShape(*child)) return true;
    return false;
}

// A solid collider shows as itself only where nothing else draws that thing: not when its object, its children,
// or the body it belongs to carry shapes of their own.
bool ColliderNeedsShape(const Collider& collider) {
    const SceneObject& object = collider.Owner();
    if (collider.IsTrigger || HasDrawnShape(object)) return false;
    for (const SceneObject* p = object.Parent(); p; p = p->Parent())
        if (p->Get<RigidBody>()) return !HasDrawnShape(*p);
    return true;
}

constexpr Color kBareColliderColor{0.72f, 0.72f, 0.7f, 1};

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (m_emptyVertexArray) glDeleteVertexArrays(1, &m_emptyVertexArray);
}

std::string SceneRenderer::Init() {
    constexpr int kTaps[3] = {0, 1, 4};
    for (int i = 0; i < 3; ++i) {
        const std::string header = std::string(kVersion) + "#define SHADOW_TAPS " + std::to_string(kTaps[i]) + "\n";
        if (auto error = m_lit[i].Build(header + kLitVertex, header + kSkyColour + kLitFragment); !error.empty())
            return error;
    }
    if (auto error = m_sunDepth.Build(kSunDepthVertex, kSunDepthFragment); !error.empty()) return error;
    if (auto error = m_sky.Build(kSkyVertex, std::string(kVersion) + kSkyColour + kSkyFragment); !error.empty())
        return error;
    if (auto error = m_signs.Init(); !error.empty()) return error;
    glGenVertexArrays(1, &m_emptyVertexArray);
    return {};
}

void SceneRenderer::AddShape(const MeshCache::Mesh& mesh, const Mat4& model, Vec3 center, float radius, Vec3 halfSize,
                             const Color (&colors)[4], bool shadowOnly) {
    DrawItem item;
    item.Model = model;
    item.Mesh = &mesh;
    for (int slot = 0; slot < 4; ++slot) {
        Vec3 linear = Linear(colors[slot]);
        item.Colors[slot] = {linear.x, linear.y, linear.z, colors[slot].a};
    }
    item.Center = center;
    item.Radius = radius;
    const float halfHeight = std::abs(model.At(1, 0)) * halfSize.x + std::abs(model.At(1, 1)) * halfSize.y +
                             std::abs(model.At(1, 2)) * halfSize.z;
    item.Lowest = center.y - halfHeight;
    item.Highest = center.y + halfHeight;
    item.Level = std::abs(model.At(0, 1)) < 1e-6f && std::abs(model.At(0, 2)) < 1e-6f &&
                 std::abs(model.At(2, 0)) < 1e-6f && std::abs(model.At(2, 1)) < 1e-6f;
    item.HalfX = std::abs(model.At(0, 0)) * halfSize.x;
    item.HalfZ = std::abs(model.At(2, 2)) * halfSize.z;
    item.Transparent = colors[0].a < 0.99f;
    float det = model.At(0, 0) * (model.At(1, 1) * model.At(2, 2) - model.At(1, 2) * model.At(2, 1)) -
                model.At(0, 1) * (model.At(1, 0) * model.At(2, 2) - model.At(1, 2) * model.At(2, 0)) +
                model.At(0, 2) * (model.At(1, 0) * model.At(2, 1) - model.At(1, 1) * model.At(2, 0));
    item.Mirrored = det < 0;
    item.ShadowOnly = shadowOnly;
    m_items.push_back(item);
}

void SceneRenderer::Collect(Engine& engine) {
    m_items.clear();
    // The body a camera rides on (the walker's, seen from its own eyes) is not drawn in front of those eyes; only
    // its shadow shows.
    const Camera* camera = Camera::Rendering(engine);
    auto carriesCamera = [&](const SceneObject& object) {
        for (const SceneObject* p = camera ? camera->Owner().Parent() : nullptr; p; p = p->Parent())
            if (p == &object) return true;
        return camera && &camera->Owner() == &object;
    };
    m_skyMaterial = engine.Service<Sky>().Current();
    m_models.BeginFrame(engine.Clock().Time, camera ? camera->Owner().Position() : Vec3{}, engine.Logger());
    m_pieces.clear();
    for (MeshRenderer* renderer : engine.ActiveScene().FindComponents<MeshRenderer>()) {
        if (!renderer->IsDrawn()) continue;
        const std::size_t first = m_pieces.size();
        m_models.Add(*renderer, m_pieces);
        if (carriesCamera(renderer->Owner()))
            for (std::size_t i = first; i < m_pieces.size(); ++i) m_pieces[i].ShadowOnly = true;
    }
    for (const auto& piece : m_pieces)
        AddShape(*piece.Mesh, piece.Model, piece.Center, piece.Radius, piece.HalfSize, piece.Colors, piece.ShadowOnly);
    for (Collider* collider : engine.ActiveScene().FindComponents<Collider>()) {
        if (!collider->Enabled() || !ColliderNeedsShape(*collider)) continue;
        const SceneObject& object = collider->Owner();
        Quat rotation = object.Rotation();
        Vec3 center = object.Position() + rotation.Rotate(collider->Center);
        MeshRenderer::Kind kind = MeshRenderer::Kind::Box;
        Vec3 size = collider->Size;
        float r = std::max(collider->Radius, 0.01f);
        if (collider->Shape == Collider::Kind::Sphere) kind = MeshRenderer::Kind::Sphere, size = {2 * r, 2 * r, 2 * r};
        if (collider->Shape == Collider::Kind::Capsule)
            kind = MeshRenderer::Kind::Capsule, size = {2 * r, std::max(collider->Height, 2 * r), 2 * r};
        size = {std::abs(size.x), std::abs(size.y), std::abs(size.z)};
        const Color colors[4] = {kBareColliderColor, kBareColliderColor, kBareColliderColor, kBareColliderColor};
        AddShape(m_meshes.Get(kind, size), Mat4::Pose(center, rotation, {1, 1, 1}), center, size.Length() * 0.5f,
                 size * 0.5f, colors);
    }
    MarkGround();
}

// The ground is what lies lowest of the wide flat things: one slab, or the tiles it is laid in.
void SceneRenderer::MarkGround() {
    auto flatAndWide = [](const DrawItem& item) {
        return !item.Transparent && item.Radius >= kWideGround && item.Highest - item.Lowest < item.Radius * 0.1f;
    };
    float top = 1e30f;
    for (const auto& item : m_items)
        if (flatAndWide(item)) top = std::min(top, item.Highest);
    m_groundTop = top < 1e29f ? std::optional<float>(top) : std::nullopt;
    for (auto& item : m_items) item.Ground = flatAndWide(item) && item.Highest <= top + 1e-3f;

    // Whether the ground's tiles make one whole rectangle, level and square to the axes, that hides the sky.
    m_groundCover.reset();
    float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    double area = 0;
    for (const auto& item : m_items) {
        if (!item.Ground) continue;
        if (!item.Level || item.ShadowOnly) return;
        x0 = std::min(x0, item.Center.x - item.HalfX), x1 = std::max(x1, item.Center.x + item.HalfX);
        z0 = std::min(z0, item.Center.z - item.HalfZ), z1 = std::max(z1, item.Center.z + item.HalfZ);
        area += 4.0 * item.HalfX * item.HalfZ;
    }
    const double whole = (static_cast<double>(x1) - x0) * (static_cast<double>(z1) - z0);
    if (area > 0 && std::abs(area - whole) <= whole * 1e-4) m_groundCover = GroundCover{x0, z0, x1, z1, *m_groundTop};
}

SceneRenderer::Frustum SceneRenderer::Frustum::Of(const Mat4& m) {
    // Each plane is the last row of the matrix plus or minus one of the others (clip space's -w <= x, y, z <= w).
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = (i % 2) ? -1.0f : 1.0f;
        float length = 0;
        for (int col = 0; col < 4; ++col) {
            f.Planes[i][col] = m.At(3, col) + sign * m.At(row, col);
            if (col < 3) length += f.Planes[i][col] * f.Planes[i][col];
        }
        length = std::sqrt(std::max(length, 1e-20f));
        for (float& v : f.Planes[i]) v /= length;
    }
    return f;
}

bool SceneRenderer::Frustum::Sees(Vec3 c, float radius) const {
    for (const auto& p : Planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
}

SceneRenderer::Lighting SceneRenderer::SkyLighting(const Material& sky) const {
    Lighting light;
    light.SunDirection =
        sky.SunDirection.Length() > 1e-6f ? sky.SunDirection.Normalized() : Material::SunTravelling(140, 58);
    light.SunColor = Linear(sky.SunColor);
    light.Top = Linear(sky.MainColor);
    light.Horizon = Linear(sky.HorizonColor);
    // The light from the sky above is mostly the colour overhead, paler; never so dim that the shade is black.
    const Vec3 overhead = light.Top * (1 - kSkyLightHorizon) + light.Horizon * kSkyLightHorizon;
    const float grey = Luminance(overhead);
    Vec3 skyLight = overhead * (1 - kSkyLightPale) + Vec3{grey, grey, grey} * kSkyLightPale;
    const float wanted = std::max(grey * kSkyLightStrength, kLeastSkyLight);
    light.SkyLight = skyLight * (wanted / std::max(Luminance(skyLight), 1e-4f));
    // A low sun lights the city less; the eye makes up for part of it, as it does at dusk.
    const float sunHeight = std::max(-light.SunDirection.y, 0.0f);
    const float onGround = Luminance(light.SunColor) * sunHeight + Luminance(light.SkyLight);
    const float exposure = std::clamp(kLightOnGround / std::max(onGround, 1e-4f), 1.0f, kMostExposure);
    light.SunColor = light.SunColor * exposure;
    light.SkyLight = light.SkyLight * exposure;
    // The ground throws back some of what falls on it: the sun, as high as it stands, and the sky.
    light.GroundLight = (light.SunColor * sunHeight + light.SkyLight) * kGroundAlbedo;
    return light;
}

ShaderProgram& SceneRenderer::Lit(bool shadows) {
    if (!shadows) return m_lit[0];
    return m_quality.ShadowTaps > 1 ? m_lit[2] : m_lit[1];
}

// Draws the sun's depth for the view of `eye`; false when no shadows are drawn this frame.
bool SceneRenderer::PrepareShadows(const SunView::Eye& eye, const Lighting& light, SunView& sun) {
    if (m_quality.ShadowMapSize <= 0 || m_shadowsRefused) return false;
    if (auto error = m_shadowMap.Resize(m_quality.ShadowMapSize); !error.empty()) {
        m_shadowsRefused = true;
        m_problem = "the GPU refused " + error + ": the city is drawn without shadows";
        return false;
    }
    float lowest = 1e30f, highest = -1e30f;
    for (const auto& item : m_items) {
        if (item.Transparent) continue;
        lowest = std::min(lowest, item.Lowest), highest = std::max(highest, item.Highest);
    }
    // The ground, and what lies flat on it (roads, marks), has nothing below it to shade: left out, it saves
    // filling most of the map every frame.
    const float groundLevel = m_groundTop ? *m_groundTop + kGroundThickness : lowest;
    // A camera high over the roofs sees the city from farther off, and its shadows reach as much farther.
    m_shadowReach =
        std::min(m_quality.ShadowDistance + kReachPerHeight * std::max(eye.Position.y - highest, 0.0f), eye.FarClip);
    sun = SunView::Fit(eye, m_shadowReach, light.SunDirection, lowest, highest, m_shadowMap.Size());
    if (sun.Empty) return false;

    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowMap.Framebuffer());
    glViewport(0, 0, m_shadowMap.Size(), m_shadowMap.Size());
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Both sides of every face: thin things (a sign, a roof) cast as well as solid ones.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeBias, kShadowBias);
    m_sunDepth.Use();
    glUniformMatrix4fv(m_sunDepth.Uniform("uSunViewProjection"), 1, GL_FALSE, sun.ViewProjection.m);
    const int model = m_sunDepth.Uniform("uModel");
    const Frustum box = Frustum::Of(sun.ViewProjection);
    for (const auto& item : m_items) {
        if (item.Transparent || item.Highest <= groundLevel || !box.Sees(item.Center, item.Radius)) continue;
        glUniformMatrix4fv(model, 1, GL_FALSE, item.Model.m);
        glBindVertexArray(item.Mesh->VertexArray);
        glDrawElements(GL_TRIANGLES, item.Mesh->IndexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// The framebuffer the view is drawn into: `target` itself, or a multisampled one of the same size.
unsigned SceneRenderer::PrepareMultisampling(unsigned target, int width, int height) {
    if (m_quality.Samples <= 1 || m_multisamplingRefused) {
        if (m_multisampled.Framebuffer()) m_multisampled.Release();
        return target;
    }
    if (m_multisampled.Width() != width || m_multisampled.Height() != height ||
        m_multisampled.Samples() != m_quality.Samples) {
        if (auto error = m_multisampled.Create(width, height, m_quality.Samples); !error.empty()) {
            m_multisamplingRefused = true;
            m_problem = "the GPU refused " + error + ": edges are drawn without smoothing";
            return target;
        }
    }
    return m_multisampled.Framebuffer();
}

// The multisampled picture into `target`. A GPU resolves samples only into a framebuffer of the same format, which
// the window's may not be: the first time it refuses, the picture goes through one of the same format on its way.
void SceneRenderer::Resolve(unsigned multisampled, unsigned target, int width, int height) {
    auto blit = [&](unsigned from, unsigned to) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    if (!m_resolveThrough) {
        const bool checking = !m_resolveChecked;
        if (checking)
            while (glGetError() != GL_NO_ERROR) {
            }
        blit(multisampled, target);
        if (!checking) return;
        m_resolveChecked = true;
        if (glGetError() == GL_NO_ERROR) return;
        m_resolveThrough = true;
    }
    if (m_resolved.Width() != width || m_resolved.Height() != height) {
        if (auto error = m_resolved.Create(width, height); !error.empty()) {
            m_multisamplingRefused = true;
            m_problem = "the GPU refused " + error + ": edges are drawn without smoothing";
            return;
        }
    }
    blit(multisampled, m_resolved.Framebuffer());
    blit(m_resolved.Framebuffer(), target);
}

void SceneRenderer::UseLit(ShaderProgram& lit, const Mat4& viewProjection, const Lighting& light, const SunView* sun) {
    lit.Use();
    glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    auto vec3 = [&](const char* name, Vec3 v) { glUniform3f(lit.Uniform(name), v.x, v.y, v.z); };
    vec3("uSunDirection", light.SunDirection);
    vec3("uSunColor", light.SunColor);
    vec3("uSkyLight", light.SkyLight);
    vec3("uGroundLight", light.GroundLight);
    vec3("uTop", light.Top);
    vec3("uHorizon", light.Horizon);
    vec3("uEye", light.Eye);
    glUniform1f(lit.Uniform("uHazeDensity"), light.HazeDensity);
    glUniform1f(lit.Uniform("uFogStart"), light.FogStart);
    glUniform1f(lit.Uniform("uFogEnd"), light.FarClip);
    if (!sun) return;
    glUniformMatrix4fv(lit.Uniform("uSunMap"), 1, GL_FALSE, sun->ToMap.m);
    glUniform1f(lit.Uniform("uNormalOffset"), sun->TexelSize * kNormalOffsetTexels);
    glUniform1f(lit.Uniform("uShadowTexel"), 1.0f / static_cast<float>(m_shadowMap.Size()));
    vec3("uForward", light.Forward);
    glUniform1f(lit.Uniform("uShadowReach"), m_shadowReach);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_shadowMap.Texture());
    glUniform1i(lit.Uniform("uShadowMap"), 0);
}

void SceneRenderer::SortFrom(Vec3 eye) {
    m_order.resize(m_items.size());
    std::vector<float> keys(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_order[i] = i;
        // The ground after everything that stands on it, nearest tile first.
        keys[i] = Vec3::Distance(m_items[i].Center, eye) + m_items[i].Radius + (m_items[i].Ground ? 1e7f : 0.0f);
    }
    std::sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
}

void SceneRenderer::DrawItems(ShaderProgram& lit, const Frustum& view, bool transparent, const Beyond* beyond) {
    int model = 0, normal = 0, colors = 0;
    auto use = [&](ShaderProgram& program) {
        program.Use();
        model = program.Uniform("uModel"), normal = program.Uniform("uNormalMatrix"),
        colors = program.Uniform("uColors");
    };
    use(lit);
    auto draw = [&](const DrawItem& item) {
        if (item.ShadowOnly || !view.Sees(item.Center, item.Radius)) return;
        glUniformMatrix4fv(model, 1, GL_FALSE, item.Model.m);
        float normalMatrix[9];
        Mat4::NormalMatrix(item.Model, normalMatrix);
        glUniformMatrix3fv(normal, 1, GL_FALSE, normalMatrix);
        glUniform4fv(colors, 4, &item.Colors[0].r);
        glFrontFace(item.Mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(item.Mesh->VertexArray);
        glDrawElements(GL_TRIANGLES, item.Mesh->IndexCount, GL_UNSIGNED_INT, nullptr);
        ++m_drawn;
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The view turns the left-handed world into OpenGL's right-handed eye space, a mirror: outward faces, wound
    // counter-clockwise in the world, reach the screen clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (!transparent) {
        // Nearest first, the ground last: what is hidden is then mostly skipped before it is shaded. Beyond the
        // shadows' reach a pixel is in the sun whatever the map holds, so what lies wholly there skips the lookup.
        glDisable(GL_BLEND);
        auto far = [&](const DrawItem& item) {
            return beyond && Vec3::Dot(item.Center - beyond->Eye, beyond->Forward) - item.Radius >= beyond->Reach;
        };
        for (bool ground : {false, true})
            for (bool farOff : {false, true}) {
                if (farOff && !beyond) continue;
                use(farOff ? *beyond->Program : lit);
                for (std::size_t i : m_order) {
                    const DrawItem& item = m_items[i];
                    if (!item.Transparent && item.Ground == ground && far(item) == farOff) draw(item);
                }
            }
    } else {
        // See-through shapes go over what is behind them, farthest first, without hiding each other.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
            if (m_items[*it].Transparent) draw(m_items[*it]);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void SceneRenderer::DrawSky(const Mat4& viewProjection, const Lighting& light) {
    m_sky.Use();
    glUniformMatrix4fv(m_sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, viewProjection.Inverse().m);
    auto vec3 = [&](const char* name, Vec3 v) { glUniform3f(m_sky.Uniform(name), v.x, v.y, v.z); };
    vec3("uEye", light.Eye);
    vec3("uTop", light.Top);
    vec3("uHorizon", light.Horizon);
    vec3("uSunDirection", light.SunDirection);
    vec3("uSunColor", light.SunColor);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::DrawMain(Engine& engine, unsigned target, int width, int height) {
    m_drawn = 0;
    if (m_quality != m_refusedAt) {  // a new choice is asked of the GPU afresh
        m_shadowsRefused = m_multisamplingRefused = false;
        m_refusedAt = m_quality;
    }
    SunView::Eye eye;
    eye.Position = {0, 1.7f, 0};
    Camera* camera = Camera::Rendering(engine);
    if (camera) {
        eye.Position = camera->Owner().Position();
        eye.Rotation = camera->Owner().Rotation();
        eye.FieldOfView = std::clamp(camera->FieldOfView, 1.0f, 179.0f);
        eye.FarClip = std::max(camera->FarClip, 0.02f);
        eye.NearClip = std::clamp(camera->NearClip, 0.01f, eye.FarClip * 0.5f);
    }
    eye.Aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const Mat4 viewProjection = Mat4::Perspective(eye.FieldOfView, eye.Aspect, eye.NearClip, eye.FarClip) *
                                Mat4::View(eye.Position, eye.Rotation);

    Lighting light = SkyLighting(m_skyMaterial ? *m_skyMaterial : *engine.Service<Sky>().Current());
    light.Eye = eye.Position;
    light.Forward = eye.Rotation.Rotate(Vec3::Forward());
    light.FarClip = eye.FarClip;
    light.FogStart = eye.FarClip * 0.6f;
    light.HazeDensity = -std::log2(1 - kHazeAtKilometre) / 1000.0f;  // the shader raises 2 to it

    SunView sun;
    const bool shadows = camera && PrepareShadows(eye, light, sun);
    const unsigned into = PrepareMultisampling(target, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);  // every colour pixel is drawn: by a shape or by the sky

    // Without a camera on, the screen shows only the sky (menus draw their HUD over it).
    const Frustum view = Frustum::Of(viewProjection);
    SortFrom(eye.Position);
    ShaderProgram& lit = Lit(shadows);
    if (camera) {
        UseLit(lit, viewProjection, light, shadows ? &sun : nullptr);
        Beyond beyond{&m_lit[0], light.Eye, light.Forward, m_shadowReach};
        if (shadows) UseLit(m_lit[0], viewProjection, light, nullptr);
        DrawItems(lit, view, false, shadows ? &beyond : nullptr);
    }
    // The sky after the solid shapes, only where nothing was drawn: on a software renderer every pixel saved counts,
    // even those only tested against the depth.
    const int underGround = camera && m_groundCover ? m_groundCover->RowsUnder(viewProjection, width, height) : 0;
    if (underGround > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, underGround, width, height - underGround);
    }
    if (underGround < height) DrawSky(viewProjection, light);
    if (underGround > 0) glDisable(GL_SCISSOR_TEST);
    if (camera) {
        UseLit(lit, viewProjection, light, shadows ? &sun : nullptr);
        DrawItems(lit, view, true);
        m_signs.Draw(engine, viewProjection, eye.Position, eye.FarClip);
    }
    if (shadows) glBindTexture(GL_TEXTURE_2D, 0);

    if (into != target) Resolve(into, target, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

SceneRenderer::TopDownFrame SceneRenderer::FrameOf(const MinimapCamera& camera) {
    TopDownFrame frame;
    const SceneObject& owner = camera.Owner();
    frame.Center = owner.Position();
    frame.Size = std::max(camera.ViewSize, 1.0f);
    frame.Up = {0, 0, 1};
    if (camera.RotateWithOwner) {
        Vec3 f = owner.Forward();
        Vec3 flat{f.x, 0, f.z};
        if (flat.Length() > 1e-3f) frame.Up = flat.Normalized();
    }
    frame.Right = {frame.Up.z, 0, -frame.Up.x};
    return frame;
}

void SceneRenderer::DrawTopDown(const MinimapCamera& camera, int width, int height, Color background) {
    TopDownFrame frame = FrameOf(camera);
    glViewport(0, 0, width, height);
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An eye high above the centre, looking straight down with the map's up as its up.
    constexpr float kHeight = 400;
    Vec3 eye = frame.Center + Vec3{0, kHeight, 0};
    Quat look = Quat::LookRotation({0, -1, 0}, frame.Up);
    float half = frame.Size * 0.5f;
    Mat4 viewProjection = Mat4::Ortho(-half, half, -half, half, 1, kHeight * 2) * Mat4::View(eye, look);
    Lighting light;
    light.SunDirection = kMapSunDirection;
    light.SunColor = kMapSunColor;
    light.SkyLight = light.GroundLight = kMapAmbient;
    light.Top = light.Horizon = Linear(background);
    light.Eye = eye;
    light.FarClip = light.FogStart = kHeight * 2;
    const Frustum view = Frustum::Of(viewProjection);
    SortFrom(eye);
    UseLit(m_lit[0], viewProjection, light, nullptr);
    for (bool transparent : {false, true}) DrawItems(m_lit[0], view, transparent);
}

}  // namespace carlot
