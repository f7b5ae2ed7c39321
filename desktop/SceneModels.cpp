/*
 * Turns a MeshRenderer into the pieces that draw it, choosing a modelled car, car layer, figure or
 * named model and falling back on one plain shape. BeginFrame must come first each frame, since
 * the adding methods read its time, eye and log. Each of them works out what affects the geometry,
 * packs it into an integer key, and asks the shared MeshCache for the parts, with a builder for
 * that key. Emit then places those parts in the world. Pieces point at meshes held by the cache,
 * so its entries must stay in place until the pieces are drawn.
 */
#include "desktop/SceneModels.h"

#include <algorithm>
#include <cmath>

#include "desktop/CarModel.h"
#include "desktop/CarWheelPlacement.h"
#include "desktop/FigureModel.h"
#include "desktop/ModelLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/CarLook.h"
#include "platform/visuals/FigureLook.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/ModelLook.h"

namespace carlot {

namespace {

// What a key is of: its first word.
enum KeyKind : std::int32_t { kCarBody = 1, kCarWheel, kCarDirt, kCarDamage, kFigure, kNamed };

// AddNamed compares against these two names before it asks the model library, because both layers
// are fitted to the parent car and not to their own size alone.
constexpr std::string_view kDirtModel = ModelLibrary::kCarDirt;
constexpr std::string_view kDamageModel = ModelLibrary::kCarDamage;
// Beyond these distances from the eye (metres) the small things are left off.
constexpr float kCarDetail = 40;
// A car is Near below 40 m, Far from 40 m up to 100 m, and Distant from 100 m on.
constexpr float kCarDistant = 100;
constexpr float kFigureDetail = 30;
// Past these two distances the whole layer is dropped, not simplified: at 80 m a car still shows
// its damage layer but no longer its dirt.
constexpr float kDirtSeen = 70;
constexpr float kDamageSeen = 90;

// Multiplies the scales axis by axis up to the root, without regard to rotations: a scale of 2
// under a parent of 0.5 comes out as 1.
Vec3 WorldScale(const SceneObject& object) {
    Vec3 s = object.LocalScale();
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) {
        Vec3 ps = p->LocalScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Vec3 Abs(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

Vec3 Scaled(Vec3 v, Vec3 s) {
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

// A material wins over the part's fixed colour only when its index is in range and its pointer is
// set. With two materials, index 2 gives the fixed colour, as does a negative index.
Color Resolve(const PartColor& c, const MeshRenderer& renderer) {
    if (c.Material >= 0 && c.Material < static_cast<int>(renderer.Materials.size()))
        if (const auto& material = renderer.Materials[static_cast<std::size_t>(c.Material)]) return material->MainColor;
    return c.Fixed;
}

// Fallback colours for a plain shape, used for a slot without a material. Slot 1 alone depends on
// the kind: a skin tone for a person, dark blue-grey for the rest.
Color PlainDefault(MeshRenderer::Kind kind, int slot) {
    if (slot == 1)
        return kind == MeshRenderer::Kind::Person ? Color{0.93f, 0.76f, 0.62f, 1} : Color{0.16f, 0.2f, 0.26f, 1};
    if (slot == 2) return {0.07f, 0.07f, 0.07f, 1};
    if (slot == 3) return {1.0f, 0.92f, 0.7f, 1};
    return {0.8f, 0.8f, 0.8f, 1};
}

// Appends the fit's measures to a key, so cars with equal numbers share one mesh. Whatever a
// builder reads from the fit has to be represented here, or a car could be given a mesh built for
// another.
void AddShape(MeshCache::Key& key, const CarModel::Fit& fit) {
    const CarShape& s = fit.Shape;
    // A kind name not in the list leaves the search at the end, so all such names share the index
    // one past the last known kind.
    auto kind = std::find(std::begin(CarShape::KindNames), std::end(CarShape::KindNames), s.Kind);
    key.insert(key.end(), {static_cast<std::int32_t>(kind - std::begin(CarShape::KindNames)),
                           MeshCache::Centimetres(s.Length), MeshCache::Centimetres(s.Width),
                           MeshCache::Centimetres(s.Height), MeshCache::Centimetres(s.CabinPosition),
                           MeshCache::Centimetres(s.CabinRake), MeshCache::Centimetres(s.BonnetLength),
                           MeshCache::Centimetres(s.BootLength), MeshCache::Centimetres(fit.RideHeight),
                           MeshCache::Centimetres(fit.WheelRadius), MeshCache::Centimetres(fit.WheelBase)});
}

const ModelLook* LayerOf(const SceneObject& object, std::string_view model) {
    const auto* look = object.Get<ModelLook>();
    return look && look->Model == model ? look : nullptr;
}

// A car shows its damage while its damage look is drawn; the body then lacks what the damage tore off.
bool ShowsDamage(const SceneObject& car) {
    // Only direct children count, and a damage layer whose mesh is not being drawn leaves the body
    // whole.
    for (const SceneObject* child : car.Children())
        if (LayerOf(*child, kDamageModel))
            if (const auto* mesh = child->Get<MeshRenderer>(); mesh && mesh->IsDrawn()) return true;
    return false;
}

// The nearest AnimationController, from the object itself upwards, decides alone: if its flag is
// off, controllers higher up are not asked.
bool Working(const SceneObject& object) {
    for (const SceneObject* p = &object; p; p = p->Parent())
        if (const auto* animation = p->Get<AnimationController>()) return animation->GetBool("Repair");
    return false;
}

}  // namespace

void SceneModels::BeginFrame(double gameTime, Vec3 eye, Log& log) {
    m_time = gameTime;
    m_eye = eye;
    // Kept as a pointer for warnings raised while objects are added, so the log has to outlive the
    // frame's calls to Add.
    m_log = &log;
    // Motions are keyed by weak handles, which do not keep a renderer alive. Entries of destroyed
    // ones are swept out every 120 frames, not searched for on each frame.
    if (++m_frames % 120 == 0) std::erase_if(m_motions, [](const auto& entry) { return entry.first.expired(); });
}

// Gives each model name a small number, so that it fits into an integer key. Names are numbered 0,
// 1, 2 in order of first use; none is ever removed, so the map's size is always a free number.
std::int32_t SceneModels::NameId(const std::string& name) {
    auto it = m_names.find(name);
    if (it == m_names.end()) it = m_names.emplace(name, static_cast<std::int32_t>(m_names.size())).first;
    return it->second;
}

// Each part at the pose, with the sphere round it where the part itself stands.
void SceneModels::Emit(const std::vector<MeshCache::Part>& parts, const MeshRenderer& renderer, Vec3 position,
                       Quat rotation, Vec3 scale, std::vector<Piece>& out) {
    const Mat4 pose = Mat4::Pose(position, rotation, scale);
    // The largest axis scale is used for the radius, so the sphere still encloses a part stretched
    // unevenly: scales of 1, 3 and 2 make it three times as large.
    const float grow = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    for (const auto& part : parts) {
        Piece piece;
        piece.Mesh = &part.Gpu;
        piece.Model = pose;
        for (int slot = 0; slot < 4; ++slot)
            piece.Colors[slot] = Resolve(part.Colors[static_cast<std::size_t>(slot)], renderer);
        // The part's centre is scaled before it is turned, the order in which the pose treats its
        // vertices; the other way round, the sphere would drift off an unevenly scaled part.
        piece.Center = position + rotation.Rotate(Scaled(part.Center, scale));
        piece.HalfSize = part.HalfSize;
        piece.Radius = part.Radius * grow;
        piece.ShadowOnly = renderer.ShadowOnly;
        out.push_back(piece);
    }
}

// The order matters: a ModelLook is tried before the renderer's own kind. A helper returns true
// when the object is dealt with, even if it added nothing because of distance; false lets the next
// choice, and finally the plain shape, take over.
void SceneModels::Add(const MeshRenderer& renderer, std::vector<Piece>& out) {
    const SceneObject& object = renderer.Owner();
    Vec3 scale = WorldScale(object);
    if (object.Get<ModelLook>() && AddNamed(renderer, scale, out)) return;
    if (renderer.Shape == MeshRenderer::Kind::CarBody && AddCar(renderer, scale, out)) return;
    if (renderer.Shape == MeshRenderer::Kind::Person && AddFigure(renderer, scale, out)) return;

    Vec3 position = object.Position();
    Piece piece;
    piece.Mesh = &m_meshes.Get(renderer.Shape, renderer.Size);
    piece.Model = Mat4::Pose(position, object.Rotation(), scale);
    for (int slot = 0; slot < 4; ++slot)
        piece.Colors[slot] = Resolve(PartColor::Slot(slot, PlainDefault(renderer.Shape, slot)), renderer);
    piece.Center = position;
    piece.HalfSize = renderer.Size * 0.5f;
    // Half the diagonal of the scaled box: sides of 3, 4 and 12 have a diagonal of 13 and so a
    // radius of 6.5.
    piece.Radius = Abs(Scaled(renderer.Size, scale)).Length() * 0.5f;
    piece.ShadowOnly = renderer.ShadowOnly;
    out.push_back(piece);
}

// A car body: parked, with its wheels in it; driven, bare, with each wheel where the physics has it.
bool SceneModels::AddCar(const MeshRenderer& renderer, Vec3 scale, std::vector<Piece>& out) {
    const SceneObject& object = renderer.Owner();
    const SceneObject* carObject = &object;
    const CarController* car = object.Get<CarController>();
    // The controller may sit on the body's own object or on its direct parent. Without one in
    // either place, carObject goes back to the body itself, so the look and damage checks below
    // still have an object to ask.
    if (!car && object.Parent()) car = (carObject = object.Parent())->Get<CarController>();
    if (!car) carObject = &object;
    const CarLook* look = object.Get<CarLook>();
    if (!look && carObject != &object) look = carObject->Get<CarLook>();
    CarModel::Fit fit = CarModel::FitOf(look, renderer.Size);
    Vec3 bodySize = Abs(Scaled(CarModel::BodySize(fit), scale));
    std::vector<CarWheelPlacement::Placed> wheels;
    if (car) {
        const auto* body = carObject->Get<RigidBody>();
        // A car without a RigidBody is placed as a kinematic one would be.
        wheels = CarWheelPlacement::Place(*car, bodySize, carObject->Position(), carObject->Rotation(),
                                          !body || body->IsKinematic);
    }
    const bool damaged = ShowsDamage(*carObject);
    Vec3 position = object.Position();
    const float distance = Vec3::Distance(position, m_eye);
    const auto detail = distance < kCarDetail    ? CarModel::Detail::Near
                        : distance < kCarDistant ? CarModel::Detail::Far
                                                 : CarModel::Detail::Distant;
    MeshCache::Key key{kCarBody};
    AddShape(key, fit);
    // These three change the geometry as much as the measures do: wheels built in or not, torn-off
    // parts, and detail. Without them in the key, a driven car could get a parked car's body with
    // a second set of wheels.
    key.insert(key.end(), {wheels.empty() ? 1 : 0, damaged ? 1 : 0, static_cast<std::int32_t>(detail)});
    const auto& parts = m_meshes.Get(key, [&] { return CarModel::Body(fit, wheels.empty(), damaged, detail); });
    Emit(parts, renderer, position, object.Rotation(), scale, out);
    if (wheels.empty()) return true;

    Vec3 wheelSize = CarWheelPlacement::WheelSize(car->WheelRadius, bodySize);
    // Wheels have no Distant form here, so a Distant car that is driven uses Far wheels.
    auto wheelDetail = detail == CarModel::Detail::Near ? detail : CarModel::Detail::Far;
    MeshCache::Key wheelKey{kCarWheel, MeshCache::Centimetres(wheelSize.x), MeshCache::Centimetres(wheelSize.y),
                            static_cast<std::int32_t>(wheelDetail)};
    const auto& wheelParts = m_meshes.Get(wheelKey, [&] { return CarModel::Wheel(wheelSize, wheelDetail); });
    // The wheel size was derived from the body's world size, so the scale is already in it;
    // passing the object's scale again would apply it twice.
    for (const auto& wheel : wheels) Emit(wheelParts, renderer, wheel.Position, wheel.Rotation, {1, 1, 1}, out);
    return true;
}

// The dirt or the damage of the car it is a child of, laid on that car's body.
bool SceneModels::AddCarLayer(const MeshRenderer& renderer, bool dirt, Vec3 scale, std::vector<Piece>& out) {
    const SceneObject& object = renderer.Owner();
    const SceneObject* car = object.Parent();
    const CarLook* look = car ? car->Get<CarLook>() : nullptr;
    const MeshRenderer* body = car ? car->Get<MeshRenderer>() : nullptr;
    // Returns true although nothing is added: false would make Add draw the layer as a plain shape
    // over the car.
    if (Vec3::Distance(object.Position(), m_eye) > (dirt ? kDirtSeen : kDamageSeen)) return true;
    // The fit comes from the parent's look and size, so that the layer matches the body; the
    // layer's own size serves only when the parent has no mesh.
    CarModel::Fit fit = CarModel::FitOf(look, body ? body->Size : renderer.Size);
    MeshCache::Key key{dirt ? kCarDirt : kCarDamage};
    AddShape(key, fit);
    int frame = 0;
    if (!dirt) {
        frame = static_cast<int>(std::floor(m_time / CarModel::kSmokeSeconds * CarModel::kSmokeFrames));
        // The second remainder keeps the frame in range for negative times too: with 8 frames, -1
        // becomes 7.
        frame = ((frame % CarModel::kSmokeFrames) + CarModel::kSmokeFrames) % CarModel::kSmokeFrames;
        key.push_back(frame);
    }
    const auto& parts = m_meshes.Get(key, [&] { return dirt ? CarModel::Dirt(fit) : CarModel::Damage(fit, frame); });
    Emit(parts, renderer, object.Position(), object.Rotation(), scale, out);
    return true;
}

// A person, posed from what it does: the motion between frames says whether it walks.
bool SceneModels::AddFigure(const MeshRenderer& renderer, Vec3 scale, std::vector<Piece>& out) {
    const SceneObject& object = renderer.Owner();
    const auto* look = object.Get<FigureLook>();
    Vec3 position = object.Position();

    // The handle compares by ownership, so a new renderer at a destroyed one's address does not
    // inherit its motion.
    Motion& motion = m_motions[renderer.weak_from_this()];
    // A fresh entry starts at the present position; otherwise the distance from the origin could
    // count as a first step.
    if (motion.SeenAt == 0 && motion.MovedAt < 0) motion.Last = position;
    Vec3 step = position - motion.Last;
    // Height is left out, so falling or being lifted straight up is not walking. Steps of 2 mm or
    // less are ignored as jitter.
    float moved = std::hypot(step.x, step.z);
    if (moved > 0.002f && moved < 3.0f) {  // a longer jump is a person put somewhere, not walking there
        motion.Walked += moved;
        motion.MovedAt = m_time;
    }
    motion.Last = position;
    motion.SeenAt = m_time;

    // The first match wins: work, then walk, then talk. Walking lasts a quarter of a second after
    // the last step, so frames without movement in between do not make the figure flicker to idle.
    FigureModel::Action action = FigureModel::Action::Idle;
    if (Working(object))
        action = FigureModel::Action::Work;
    else if (motion.MovedAt >= 0 && m_time - motion.MovedAt < 0.25)
        action = FigureModel::Action::Walk;
    else if (look && look->TalkingWhile && look->TalkingWhile->ActiveInHierarchy())
        action = FigureModel::Action::Talk;
    const int frames = FigureModel::FrameCount(action);
    float cycle = 0;
    if (action == FigureModel::Action::Walk) {
        // The legs follow the distance covered, not the clock, so their pace matches the speed.
        cycle = motion.Walked / FigureModel::kStride;
    } else {
        // People standing about do not all move as one.
        float offset = std::abs(std::fmod(position.x * 0.37f + position.z * 0.61f, 1.0f));
        cycle = static_cast<float>(m_time / FigureModel::CycleSeconds(action)) + offset;
    }
    // The fraction of the cycle picks the frame: with 8 frames, a cycle of 2.75 gives 0.75 * 8,
    // frame 6. The cache thus holds a limited set of poses and not one for each moment.
    int frame = static_cast<int>(std::floor((cycle - std::floor(cycle)) * static_cast<float>(frames))) % frames;
    int variant = look ? look->Variant : 0;

    Vec3 size = renderer.Size;
    const bool near = Vec3::Distance(position, m_eye) < kFigureDetail;
    MeshCache::Key key{kFigure,
                       MeshCache::Centimetres(size.x),
                       MeshCache::Centimetres(size.y),
                       MeshCache::Centimetres(size.z),
                       variant,
                       static_cast<std::int32_t>(action),
                       frame,
                       near ? 1 : 0};
    const auto& parts = m_meshes.Get(key, [&] { return FigureModel::Build(size, variant, action, frame, near); });
    Emit(parts, renderer, position, object.Rotation(), scale, out);
    return true;
}

bool SceneModels::AddNamed(const MeshRenderer& renderer, Vec3 scale, std::vector<Piece>& out) {
    const SceneObject& object = renderer.Owner();
    const auto& look = *object.Get<ModelLook>();
    if (look.Model == kDirtModel || look.Model == kDamageModel)
        return AddCarLayer(renderer, look.Model == kDirtModel, scale, out);
    // A name that failed once goes straight to the plain shape, without another build or warning.
    if (m_unknown.count(look.Model)) return false;

    Vec3 size = renderer.Size;
    Vec3 position = object.Position();
    float radius = Abs(Scaled(size, scale)).Length() * 0.5f;
    // Measured to the surface of the bounding sphere, so large models stay visible from farther
    // off; it is negative when the eye is inside, which counts as near.
    const float distance = Vec3::Distance(position, m_eye) - radius;
    if (distance > ModelLibrary::SeenWithin(look.Model)) return true;
    const bool near = distance < ModelLibrary::DetailWithin(look.Model);
    MeshCache::Key key{kNamed,
                       NameId(look.Model),
                       MeshCache::Centimetres(size.x),
                       MeshCache::Centimetres(size.y),
                       MeshCache::Centimetres(size.z),
                       near ? 1 : 0};
    // The parameters go last because their number varies; the fixed fields before them keep their
    // places.
    for (float p : look.Parameters) key.push_back(MeshCache::Centimetres(p));
    bool known = true;
    const auto& parts = m_meshes.Get(key, [&] {
        std::optional<Model> model = ModelLibrary::Build(look.Model, look.Parameters, size, near);
        // Changes only if the builder runs; a key already in the cache leaves it true. An unknown
        // name yields an empty model, and m_unknown then stops later requests before they reach
        // the cache.
        known = model.has_value();
        return model.value_or(Model{});
    });
    if (!known) {
        m_unknown.insert(look.Model);
        if (m_log)
            m_log->Warning("Renderer: " + object.Path() + " asks for a model \"" + look.Model +
                           "\" there is none of; it is drawn as its plain shape");
        return false;
    }
    // A known model that produced no parts also falls back on the plain shape, so the object does
    // not vanish.
    if (parts.empty()) return false;
    Emit(parts, renderer, position, object.Rotation(), scale, out);
    return true;
}

}  // namespace carlot
