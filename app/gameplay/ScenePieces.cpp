#include <algorithm>

#include "app/gameplay/GamePlayBuilder.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/physics/Collider.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/FigureLook.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

SceneObject& GamePlayBuilder::Make(std::string name, SceneObject* parent, Vec3 position, Quat rotation) {
    SceneObject& object = m_scene.Create(std::move(name), parent);
    object.SetPose(position, rotation);
    return object;
}

SceneObject& GamePlayBuilder::Named(SceneObject& object) {
    m_hudLayout.AddNamed(object);
    return object;
}

// Props of one colour share one material; a car's body paint is its own, so painting one car paints only it.
std::shared_ptr<Material> GamePlayBuilder::Paint(Color color) {
    auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::uint32_t key = channel(color.r) << 24 | channel(color.g) << 16 | channel(color.b) << 8 | channel(color.a);
    auto& material = m_paints[key];
    if (!material) material = Material::Create("paint", color);
    return material;
}

MeshRenderer& GamePlayBuilder::Mesh(SceneObject& object, MeshRenderer::Kind shape, Vec3 size,
                                    std::shared_ptr<Material> material) {
    auto& mesh = object.Add<MeshRenderer>();
    mesh.Shape = shape;
    mesh.Size = size;
    mesh.Materials = {std::move(material)};
    return mesh;
}

Collider& GamePlayBuilder::Solid(SceneObject& object, Vec3 size, Vec3 center) {
    auto& collider = object.Add<Collider>();
    collider.Shape = Collider::Kind::Box;
    collider.Size = size;
    collider.Center = center;
    return collider;
}

Collider& GamePlayBuilder::Zone(SceneObject& object, std::string tag, Vec3 size, Vec3 center) {
    object.Tag = std::move(tag);
    auto& collider = Solid(object, size, center);
    collider.IsTrigger = true;
    return collider;
}

// {"pos": [x, y, z], "size": [w, h, d]}
SceneObject& GamePlayBuilder::ZoneObject(std::string name, SceneObject* parent, const JsonValue& zone,
                                         std::string tag) {
    SceneObject& object = Make(std::move(name), parent, RequiredVec3(zone["pos"]));
    Zone(object, std::move(tag), Vec3Of(zone["size"], {2, 2, 2}));
    return object;
}

SceneObject& GamePlayBuilder::GroundMark(SceneObject& zone, Color color) {
    constexpr float kAboveGround = 0.035f;  ///< over the roads and the office floor
    const auto* volume = zone.Get<Collider>();
    Vec3 size = volume ? volume->Size : Vec3{3, 0, 3};
    Vec3 center = zone.Position() + zone.Rotation().Rotate(volume ? volume->Center : Vec3{});
    SceneObject& mark = Make("GroundMark", &zone, {center.x, kAboveGround, center.z}, zone.Rotation());
    Mesh(mark, MeshRenderer::Kind::Box, {size.x, 0.02f, size.z}, Paint(color));
    return mark;
}

SceneObject& GamePlayBuilder::CameraObject(std::string name, SceneObject* parent, const Pose& pose, bool on) {
    SceneObject& object = Make(std::move(name), parent, pose);
    object.Add<Camera>();
    object.SetActive(on);
    return object;
}

// A person whose feet stand at the object's origin. Its first child is the marker shown while the person is in a
// conversation or a challenge, and the figure talks with its hands while it shows; with a tag it has a contact
// volume the walker can touch, floating clear of the ground so that it touches only what moves. The shirt is
// `clothes`; skin, trousers, hair and build go round a few of each, so no two people next to each other look alike.
SceneObject& GamePlayBuilder::Person(SceneObject& object, Color clothes, std::string tag) {
    SceneObject& marker = m_scene.Create("TalkMarker", &object);
    marker.SetLocalPosition({0, 2.3f, 0});
    Mesh(marker, MeshRenderer::Kind::Sphere, {0.3f, 0.3f, 0.3f}, Paint({1, 0.85f, 0.1f, 1}));
    marker.SetActive(false);
    SceneObject& body = Figure(object, clothes);
    body.Get<FigureLook>()->TalkingWhile = marker.SelfRef();
    if (!tag.empty()) {
        object.Tag = std::move(tag);
        auto& collider = object.Add<Collider>();
        collider.Shape = Collider::Kind::Capsule;
        collider.Radius = 0.6f;
        collider.Height = 1.8f;
        collider.Center = {0, 1.05f, 0};
        collider.IsTrigger = true;
    }
    return object;
}

SceneObject& GamePlayBuilder::Figure(SceneObject& object, Color clothes) {
    constexpr Color kSkins[] = {{0.93f, 0.76f, 0.62f, 1},
                                {0.78f, 0.57f, 0.42f, 1},
                                {0.55f, 0.37f, 0.25f, 1},
                                {0.98f, 0.84f, 0.72f, 1},
                                {0.68f, 0.48f, 0.33f, 1}};
    constexpr Color kTrousers[] = {
        {0.16f, 0.2f, 0.32f, 1}, {0.25f, 0.24f, 0.22f, 1}, {0.55f, 0.48f, 0.36f, 1}, {0.12f, 0.12f, 0.13f, 1}};
    constexpr Color kHair[] = {
        {0.12f, 0.08f, 0.05f, 1}, {0.35f, 0.22f, 0.12f, 1}, {0.75f, 0.6f, 0.35f, 1}, {0.5f, 0.5f, 0.52f, 1}};
    const int n = m_people++;
    SceneObject& body = m_scene.Create("Body", &object);
    body.SetLocalPosition({0, 0.9f, 0});
    auto& mesh = Mesh(body, MeshRenderer::Kind::Person, {0.55f, 1.8f, 0.45f}, Paint(clothes));
    mesh.Materials.push_back(Paint(kSkins[n % std::size(kSkins)]));
    mesh.Materials.push_back(Paint(kTrousers[(n / 2) % std::size(kTrousers)]));
    mesh.Materials.push_back(Paint(kHair[(n * 3 + 1) % std::size(kHair)]));
    body.Add<FigureLook>().Variant = n;
    return body;
}

SceneObject& GamePlayBuilder::Marker(std::string name, SceneObject* parent, Vec3 position, MinimapItem::Kind icon,
                                     Color color) {
    SceneObject& marker = Make(std::move(name), parent, position);
    Mesh(marker, MeshRenderer::Kind::Cylinder, {1.2f, 0.1f, 1.2f}, Paint(color));
    auto& item = marker.Add<MinimapItem>();
    item.Icon = icon;
    item.IconColor = color;
    item.IconSize = 8;
    return marker;
}

MinimapItem& GamePlayBuilder::MapMark(SceneObject& object, MinimapItem::Kind icon, Color color, std::string legend,
                                      std::string label) {
    auto& item = object.Add<MinimapItem>();
    item.Icon = icon;
    item.IconColor = color;
    item.IconSize = 10;
    item.Legend = std::move(legend);
    item.Label = std::move(label);
    return item;
}

}  // namespace carlot
