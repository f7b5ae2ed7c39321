#include "tools/TestCityScene.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/Walker.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/MeshRenderer.h"

namespace carlot {

namespace {

void Paint(SceneObject& object, MeshRenderer::Kind kind, Vec3 size, const std::shared_ptr<Material>& material) {
    auto& mesh = object.Add<MeshRenderer>();
    mesh.Shape = kind;
    mesh.Size = size;
    mesh.Materials = {material};
}

SceneObject& Block(Scene& scene, const std::string& name, Vec3 center, Vec3 size,
                   const std::shared_ptr<Material>& material, SceneObject* parent = nullptr) {
    auto& block = scene.Create(name, parent);
    block.SetPosition(center);
    auto& collider = block.Add<Collider>();
    collider.Size = size;
    Paint(block, MeshRenderer::Kind::Box, size, material);
    return block;
}

}  // namespace

SceneObject& BuildTestCar(Scene& scene, std::string name, Vec3 at, bool parked) {
    auto& car = scene.Create(std::move(name));
    car.Tag = "Cars";
    car.SetPosition(at);
    auto& body = car.Add<RigidBody>();
    body.Mass = 1200;
    body.IsKinematic = parked;
    auto& chassis = car.Add<Collider>();
    chassis.Size = {1.8f, 1.1f, 4.3f};
    chassis.Center = {0, 0.3f, 0};
    car.Add<CarController>();
    return car;
}

void BuildTestCity(Scene& scene) {
    auto grass = Material::Create("Grass", {0.33f, 0.48f, 0.27f, 1});
    auto asphalt = Material::Create("Asphalt", {0.2f, 0.2f, 0.22f, 1});
    auto concrete = Material::Create("Concrete", {0.62f, 0.6f, 0.57f, 1});
    auto zonePaint = Material::Create("Zone", {0.2f, 0.8f, 0.3f, 0.35f});
    auto carPaint = Material::Create("CarPaint", {0.75f, 0.1f, 0.1f, 1});
    auto skin = Material::Create("Walker", {0.9f, 0.75f, 0.6f, 1});

    // Flat ground far beyond the block, so long test drives stay on it; its top is y = 0.
    Block(scene, "Ground", {0, -0.5f, 0}, {1200, 1, 1200}, grass);

    // The ring road: x from -70 to 70, z from -50 to 50 along its centre line, 10 m wide. Drawn only: the ground
    // carries the cars.
    auto& roads = scene.Create("Roads");
    const struct {
        const char* name;
        Vec3 center, size;
    } strips[] = {{"East", {70, 0.01f, 0}, {10, 0.02f, 110}},
                  {"West", {-70, 0.01f, 0}, {10, 0.02f, 110}},
                  {"North", {0, 0.01f, 50}, {150, 0.02f, 10}},
                  {"South", {0, 0.01f, -50}, {150, 0.02f, 10}}};
    for (const auto& strip : strips) {
        auto& road = scene.Create(strip.name, &roads);
        road.SetPosition(strip.center);
        Paint(road, MeshRenderer::Kind::Box, strip.size, asphalt);
    }
    // Clockwise seen from above, starting ahead of the parked car.
    auto& loop = scene.Create("RoadLoop");
    const Vec3 points[] = {{70, 0, 30},   {70, 0, 50}, {0, 0, 50},   {-70, 0, 50},
                           {-70, 0, -50}, {0, 0, -50}, {70, 0, -50}, {70, 0, -20}};
    for (std::size_t i = 0; i < std::size(points); ++i)
        scene.Create("Waypoint" + std::to_string(i), &loop).SetPosition(points[i]);

    // Buildings inside the block and around it.
    auto& buildings = scene.Create("Buildings");
    int count = 0;
    for (float x : {-45.0f, -15.0f, 15.0f, 45.0f})
        for (float z : {-25.0f, 25.0f}) {
            float height = 8 + 4 * static_cast<float>(count % 3);
            Block(scene, "Building" + std::to_string(count++), {x, height / 2, z}, {20, height, 24}, concrete,
                  &buildings);
        }
    for (float x : {-40.0f, 0.0f, 40.0f}) {
        Block(scene, "Building" + std::to_string(count++), {x, 6, 75}, {24, 12, 30}, concrete, &buildings);
        Block(scene, "Building" + std::to_string(count++), {x, 6, -75}, {24, 12, 30}, concrete, &buildings);
    }

    // A trigger zone across the east road.
    auto& zone = scene.Create("Zone");
    zone.Tag = "Zone";
    zone.SetPosition({70, 1.5f, 0});
    auto& volume = zone.Add<Collider>();
    volume.Size = {10, 3, 6};
    volume.IsTrigger = true;
    Paint(zone, MeshRenderer::Kind::Box, volume.Size, zonePaint);

    // A parked car on the east road, facing north into the zone 15 m ahead. Its origin is its centre of mass,
    // 0.55 m up, where it sits on its springs.
    auto& car = BuildTestCar(scene, "ParkedCar", {70, 0.55f, -20}, true);
    auto& shell = scene.Create("Body", &car);
    shell.SetLocalPosition({0, 0.3f, 0});
    Paint(shell, MeshRenderer::Kind::CarBody, {1.8f, 1.4f, 4.3f}, carPaint);

    // The walker on the pavement west of the zone, facing it (east, +x).
    auto& walker = scene.Create("Walker");
    walker.Tag = "Player";
    walker.SetPose({60, 0, 0}, Quat::Euler(0, 90, 0));
    auto& capsule = walker.Add<Collider>();
    capsule.Shape = Collider::Kind::Capsule;
    capsule.Radius = 0.35f;
    capsule.Height = 1.8f;
    capsule.Center = {0, 0.9f, 0};
    walker.Add<RigidBody>().IsKinematic = true;
    auto& walking = walker.Add<Walker>();
    Paint(walker, MeshRenderer::Kind::Person, {0.7f, 1.8f, 0.7f}, skin);
    auto& head = scene.Create("Head", &walker);
    head.SetLocalPosition({0, 1.6f, 0});
    head.Add<Camera>();
    walking.Head = head.SelfRef();

    auto& chase = scene.Create("DrivingCamera");
    chase.SetActive(false);
    chase.Add<Camera>();
    chase.Add<DrivingCamera>().Target = car.SelfRef();
}

void RegisterTestCityScene(Engine& engine) {
    engine.RegisterScene("TestCity", BuildTestCity);
}

}  // namespace carlot
