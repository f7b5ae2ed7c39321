#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desktop/Mat4.h"
#include "desktop/MeshCache.h"
#include "platform/math/Math.h"

namespace carlot {

class Component;
class Log;
class MeshRenderer;

// What shows each drawn object of the scene: its plain shape, or the model built for it. A car body is modelled
// from its CarLook, with the wheels the physics turns when it drives and the damage it shows; a person is posed
// for what it does (walking when it moves between frames, talking while its marker is on, working while its
// mechanic's "Repair" is set); an object with a ModelLook gets that model of the city. Each piece is one mesh in
// four colours at one pose, for the renderer to draw.
class SceneModels {
public:
    struct Piece {
        const MeshCache::Mesh* Mesh = nullptr;
        Mat4 Model;
        Color Colors[4];
        Vec3 Center;    ///< of the box round the piece, in the world
        Vec3 HalfSize;  ///< of that box, in the mesh's own frame (before the pose's scale)
        float Radius = 0;
        bool ShadowOnly = false;
    };

    explicit SceneModels(MeshCache& meshes) : m_meshes(meshes) {}

    // Once a frame, before the objects: the game time their cycles run on, and where the screen's eye is, for the
    // detail things far from it can do without.
    void BeginFrame(double gameTime, Vec3 eye, Log& log);
    void Add(const MeshRenderer& renderer, std::vector<Piece>& out);

private:
    struct Motion {
        Vec3 Last;
        double SeenAt = 0;
        double MovedAt = -1;
        float Walked = 0;  ///< metres, for the legs' cycle
    };
    using Handle = std::weak_ptr<const Component>;

    void Emit(const std::vector<MeshCache::Part>& parts, const MeshRenderer& renderer, Vec3 position, Quat rotation,
              Vec3 scale, std::vector<Piece>& out);
    bool AddCar(const MeshRenderer& renderer, Vec3 scale, std::vector<Piece>& out);
    bool AddCarLayer(const MeshRenderer& renderer, bool dirt, Vec3 scale, std::vector<Piece>& out);
    bool AddFigure(const MeshRenderer& renderer, Vec3 scale, std::vector<Piece>& out);
    bool AddNamed(const MeshRenderer& renderer, Vec3 scale, std::vector<Piece>& out);
    std::int32_t NameId(const std::string& name);

    MeshCache& m_meshes;
    Log* m_log = nullptr;
    double m_time = 0;
    Vec3 m_eye;
    std::map<Handle, Motion, std::owner_less<Handle>> m_motions;
    std::map<std::string, std::int32_t, std::less<>> m_names;
    std::set<std::string, std::less<>> m_unknown;  ///< model names already reported
    std::int64_t m_frames = 0;
};

}  // namespace carlot
