/*
 * Turns a spot's name into a view of the play scene, in two steps around the scene's load.
 * BeforeLoad leaves the start location in a static of GameManager and a mark in the preferences,
 * while Arrange works on the running scene through GameManager::Instance. A place gets its view
 * from that location alone; a bay also gets a camera, which Arrange adds.
 */
#include "app/ScreenshotSpot.h"

#include <array>

#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/Sky.h"
#include "world/GameManager.h"
#include "world/Locations.h"

namespace carlot {

namespace {

constexpr const char* kFirstVisitKey = "FirstVisit";  ///< present: the intro and the instructions have been seen
constexpr std::array<std::string_view, 3> kBays = {"CarWash", "RepairBay", "PaintPlatform"};
constexpr const char* kCameraName = "ScreenshotCamera";
constexpr float kBayViewDistance = 15, kBayViewHeight = 2.6f;  ///< metres from the bay's spot, out of its way in
constexpr float kBayViewAim = 1;                               ///< metres above the spot the camera looks at

bool IsBay(std::string_view name) {
    for (std::string_view bay : kBays)
        if (bay == name) return true;
    return false;
}

// A camera of the shot's own, out in front of `spot` (where a car drives in from `entrance`; from the city's middle
// when there is none), looking at it.
void LookAt(Scene& scene, Vec3 spot, const SceneObject* entrance) {
    // With no entrance, a spot at {30, 0, 40} gives {-30, 0, -40}, which normalizes to {-0.6, 0,
    // -0.8} and puts the eye at {21, 2.6, 28}.
    Vec3 in = entrance ? entrance->Position() - spot : Vec3{-spot.x, 0, -spot.z};
    // Flattened so that the 15 m run along the ground. What is left may be too short to normalize,
    // and then the camera stands on the -z side.
    in.y = 0;
    in = in.Length() > 0.1f ? in.Normalized() : Vec3{0, 0, -1};
    const Vec3 eye = spot + in * kBayViewDistance + Vec3{0, kBayViewHeight, 0};
    SceneObject& camera = scene.Create(kCameraName);
    camera.SetPose(eye, Quat::LookRotation(spot + Vec3{0, kBayViewAim, 0} - eye));
    camera.Add<Camera>();
}

// Only the spot is required: without an entrance LookAt falls back on the city's middle, as it
// does for PaintPlatform every time.
std::string ShowBay(Engine& engine, GameManager& game, std::string_view bay) {
    Scene& scene = engine.ActiveScene();
    const SceneObject* spot = nullptr;
    const SceneObject* entrance = nullptr;
    if (bay == "CarWash") spot = game.CarWashPos.Get(), entrance = scene.Find("CarWashEntrance");
    if (bay == "RepairBay") spot = game.RepairPos.Get(), entrance = scene.Find("RepairBayEntrance");
    if (bay == "PaintPlatform") spot = scene.Find("PaintPlatform");
    if (!spot) return "the play scene has no " + std::string(bay);
    LookAt(scene, spot->Position(), entrance);
    return {};
}

}  // namespace

bool ScreenshotSpot::Known(std::string_view name) {
    return Locations::Named(name) || IsBay(name);
}

std::string ScreenshotSpot::NameList() {
    std::string list = Locations::NameList();
    for (std::string_view bay : kBays) list += ", " + std::string(bay);
    return list;
}

void ScreenshotSpot::BeforeLoad(Engine& engine, std::string_view name) {
    const Locations::Place* place = Locations::Named(name);
    GameManager::location = place ? place->location : GameManager::CurrentLocation::Office;
    // Written only when absent, so a value already stored stays as it is.
    if (!engine.Prefs().HasKey(kFirstVisitKey)) engine.Prefs().SetInt(kFirstVisitKey, 2);
}

std::string ScreenshotSpot::Arrange(Engine& engine, std::string_view name, std::string_view sky) {
    GameManager* game = GameManager::Instance.Get();
    if (!game) return "the scene \"" + engine.ActiveScene().Name() + "\" is not the play scene";
    if (!sky.empty()) {
        std::string names;
        std::shared_ptr<Material> chosen;
        // Empty slots are skipped, and of two skies with the same name the later one wins. The
        // names are gathered for the error message.
        for (const auto& material : game->SkyBoxes) {
            if (!material) continue;
            if (material->Name == sky) chosen = material;
            names += (names.empty() ? "" : ", ") + material->Name;
        }
        // Leaves before sky or camera is touched; a bay that fails below does so with the new sky
        // already set.
        if (!chosen) return "the city has no sky \"" + std::string(sky) + "\"; its skies are " + names;
        engine.Service<Sky>().Set(chosen);
    }
    if (IsBay(name)) return ShowBay(engine, *game, name);
    return {};
}

}  // namespace carlot
