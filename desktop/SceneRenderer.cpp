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

constexpr const char* kLitVertex = R"(#version 330 core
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
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = uColors[int(aSlot + 0.5)];
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = vColor.rgb * (uAmbient * (0.6 + 0.4 * sky) + uSunColor * sun);
    float fog = clamp((distance(vWorld, uEye) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog), vColor.a);
}
)";

// One triangle over the whole screen; each pixel looks up its view ray and takes the sky's colour at that height.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vClip;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vClip = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only pixels nothing covers take it
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w - uEye);
    float up = ray.y;
    vec3 above = mix(uHorizon, uTop, pow(clamp(up, 0.0, 1.0), 0.55));
    vec3 below = uHorizon * mix(1.0, 0.8, clamp(-up * 4.0, 0.0, 1.0));
    fragColor = vec4(up >= 0.0 ? above : below, 1.0);
}
)";

const Vec3 kSunDirection = Vec3{-0.35f, -0.85f, 0.4f}.Normalized();
constexpr Vec3 kSunColor{0.78f, 0.75f, 0.68f};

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

// The six planes that bound what a view sees, each (a, b, c, d) with a x + b y + c z + d >= 0 inside.
struct ViewPlanes {
    float plane[6][4];
    explicit ViewPlanes(const Mat4& m) {
        for (int k = 0; k < 6; ++k) {
            int row = k / 2;
            float sign = k % 2 ? -1.0f : 1.0f;
            float length = 0;
            for (int col = 0; col < 4; ++col) plane[k][col] = m.At(3, col) + sign * m.At(row, col);
            length = std::sqrt(plane[k][0] * plane[k][0] + plane[k][1] * plane[k][1] + plane[k][2] * plane[k][2]);
            for (float& v : plane[k]) v /= std::max(length, 1e-9f);
        }
    }
    bool Sees(Vec3 c, float radius) const {
        for (const auto& p : plane)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (m_emptyVertexArray) glDeleteVertexArrays(1, &m_emptyVertexArray);
}

std::string SceneRenderer::Init() {
    if (auto error = m_lit.Build(kLitVertex, kLitFragment); !error.empty()) return error;
    if (auto error = m_sky.Build(kSkyVertex, kSkyFragment); !error.empty()) return error;
    if (auto error = m_signs.Init(); !error.empty()) return error;
    glGenVertexArrays(1, &m_emptyVertexArray);
    return {};
}

void SceneRenderer::AddShape(const MeshCache::Mesh& mesh, const Mat4& model, Vec3 center, float radius,
                             const Color (&colors)[4]) {
    DrawItem item;
    item.Model = model;
    item.Mesh = &mesh;
    std::copy(std::begin(colors), std::end(colors), item.Colors);
    item.Center = center;
    item.Radius = radius;
    item.Transparent = colors[0].a < 0.99f;
    float det = model.At(0, 0) * (model.At(1, 1) * model.At(2, 2) - model.At(1, 2) * model.At(2, 1)) -
                model.At(0, 1) * (model.At(1, 0) * model.At(2, 2) - model.At(1, 2) * model.At(2, 0)) +
                model.At(0, 2) * (model.At(1, 0) * model.At(2, 1) - model.At(1, 1) * model.At(2, 0));
    item.Mirrored = det < 0;
    m_items.push_back(item);
}

void SceneRenderer::Collect(Engine& engine) {
    m_items.clear();
    // The body a camera rides on (the walker's, seen from its own eyes) is not drawn in front of those eyes.
    const Camera* camera = Camera::Rendering(engine);
    auto carriesCamera = [&](const SceneObject& object) {
        for (const SceneObject* p = camera ? camera->Owner().Parent() : nullptr; p; p = p->Parent())
            if (p == &object) return true;
        return camera && &camera->Owner() == &object;
    };
    const auto& sky = engine.Service<Sky>().Current();
    if (sky) {
        m_skyTop = sky->MainColor;
        m_skyHorizon = sky->HorizonColor;
    }
    m_models.BeginFrame(engine.Clock().Time, camera ? camera->Owner().Position() : Vec3{}, engine.Logger());
    m_pieces.clear();
    for (MeshRenderer* renderer : engine.ActiveScene().FindComponents<MeshRenderer>()) {
        if (!renderer->IsDrawn()) continue;
        if (carriesCamera(renderer->Owner())) continue;
        m_models.Add(*renderer, m_pieces);
    }
    for (const auto& piece : m_pieces) {
        AddShape(*piece.Mesh, piece.Model, piece.Center, piece.Radius, piece.Colors);
        m_items.back().ShadowOnly = piece.ShadowOnly;
    }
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
                 colors);
    }
}

void SceneRenderer::DrawItems(const Mat4& viewProjection, Vec3 eye, float farClip, Color fog, float fogStart,
                              Vec3 ambient, bool cullByDistance, bool transparent) {
    m_lit.Use();
    glUniformMatrix4fv(m_lit.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform3f(m_lit.Uniform("uSunDirection"), kSunDirection.x, kSunDirection.y, kSunDirection.z);
    glUniform3f(m_lit.Uniform("uSunColor"), kSunColor.x, kSunColor.y, kSunColor.z);
    glUniform3f(m_lit.Uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
    glUniform3f(m_lit.Uniform("uEye"), eye.x, eye.y, eye.z);
    glUniform3f(m_lit.Uniform("uFogColor"), fog.r, fog.g, fog.b);
    glUniform1f(m_lit.Uniform("uFogStart"), fogStart);
    glUniform1f(m_lit.Uniform("uFogEnd"), farClip);
    const int model = m_lit.Uniform("uModel"), normal = m_lit.Uniform("uNormalMatrix"),
              colors = m_lit.Uniform("uColors");

    // The main view leaves out what is beyond its far clip or outside its sight: on a software renderer, every
    // vertex not sent saves time.
    const ViewPlanes sight(viewProjection);
    auto draw = [&](const DrawItem& item) {
        if (item.ShadowOnly) return;
        if (cullByDistance && Vec3::Distance(item.Center, eye) - item.Radius > farClip) return;
        if (cullByDistance && !sight.Sees(item.Center, item.Radius)) return;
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
        glDisable(GL_BLEND);
        for (const auto& item : m_items)
            if (!item.Transparent) draw(item);
    } else {
        // See-through shapes go over what is behind them, without hiding each other.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& item : m_items)
            if (item.Transparent) draw(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void SceneRenderer::DrawMain(Engine& engine, int width, int height) {
    m_drawn = 0;
    glViewport(0, 0, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);  // every colour pixel is drawn: by a shape or by the sky

    Vec3 eye{0, 1.7f, 0};
    Quat rotation;
    float fov = 60, nearClip = 0.3f, farClip = 1000;
    Camera* camera = Camera::Rendering(engine);
    if (camera) {
        eye = camera->Owner().Position();
        rotation = camera->Owner().Rotation();
        fov = std::clamp(camera->FieldOfView, 1.0f, 179.0f);
        farClip = std::max(camera->FarClip, 0.02f);
        nearClip = std::clamp(camera->NearClip, 0.01f, farClip * 0.5f);
    }
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    Mat4 viewProjection = Mat4::Perspective(fov, aspect, nearClip, farClip) * Mat4::View(eye, rotation);

    // Without a camera on, the screen shows only the sky (menus draw their HUD over it).
    Vec3 ambient{0.32f + 0.125f * (m_skyTop.r + m_skyHorizon.r), 0.32f + 0.125f * (m_skyTop.g + m_skyHorizon.g),
                 0.32f + 0.125f * (m_skyTop.b + m_skyHorizon.b)};
    if (camera) DrawItems(viewProjection, eye, farClip, m_skyHorizon, farClip * 0.6f, ambient, true, false);

    // The sky last, only where nothing was drawn: on a software renderer every pixel saved counts.
    m_sky.Use();
    glUniformMatrix4fv(m_sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, viewProjection.Inverse().m);
    glUniform3f(m_sky.Uniform("uEye"), eye.x, eye.y, eye.z);
    glUniform3f(m_sky.Uniform("uTop"), m_skyTop.r, m_skyTop.g, m_skyTop.b);
    glUniform3f(m_sky.Uniform("uHorizon"), m_skyHorizon.r, m_skyHorizon.g, m_skyHorizon.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);

    if (camera) DrawItems(viewProjection, eye, farClip, m_skyHorizon, farClip * 0.6f, ambient, true, true);
    if (camera) m_signs.Draw(engine, viewProjection, eye, farClip);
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
    for (bool transparent : {false, true})
        DrawItems(viewProjection, eye, kHeight * 2, background, kHeight * 2, {0.75f, 0.75f, 0.75f}, false, transparent);
}

}  // namespace carlot
