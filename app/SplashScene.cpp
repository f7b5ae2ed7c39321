#include "app/SplashScene.h"

#include "app/FrontEndKit.h"
#include "app/GameAssets.h"
#include "frontend/SplashHandler.h"

namespace carlot {

namespace {

// Three cars of the catalogue on the lot, the dearest in front.
void BuildLot(FrontEndKit& kit) {
    SceneObject& lot = kit.Make("Lot", nullptr);
    kit.Box("Ground", &lot, {0, -0.05f, 0}, {80, 0.1f, 80}, {0.32f, 0.33f, 0.35f, 1});
    kit.Box("Kerb", &lot, {0, 0.08f, 9}, {40, 0.16f, 0.4f}, {0.7f, 0.7f, 0.68f, 1});
    kit.Box("Office", &lot, {-2, 2, 16}, {14, 4, 6}, {0.78f, 0.66f, 0.5f, 1});
    kit.Box("Sign", &lot, {-2, 4.8f, 13}, {8, 1.2f, 0.3f}, {0.96f, 0.71f, 0.13f, 1});
    const auto& cars = kit.Catalogue().Cars();
    const Vec3 spots[] = {
        {0, FrontEndKit::kRideHeight, 0}, {-3.2f, FrontEndKit::kRideHeight, 4.5f}, {3.4f, FrontEndKit::kRideHeight, 5}};
    const float yaws[] = {150, 120, 200};
    // Counts back from the end of the catalogue: of 10 cars, 9, 8 and 7 take the spots in turn.
    // The dearest is in front only while the catalogue runs by rising price.
    for (std::size_t i = 0; i < 3 && i < cars.size(); ++i)
        kit.DisplayCar(cars[cars.size() - 1 - i], &lot, spots[i], yaws[i]);
    const Vec3 eye{4.3f, 1.9f, -5.2f};
    kit.CameraAt("SplashCamera", &lot, eye, Quat::LookRotation(Vec3{-0.5f, 0.9f, 2} - eye));
    kit.SetSky({0.35f, 0.45f, 0.75f, 1}, {0.98f, 0.74f, 0.5f, 1});
}

}  // namespace

void BuildSplashScene(Scene& scene) {
    FrontEndKit kit(scene, GameAssets::Folder());
    UiLayout screen = kit.BuildScreen("splash.json");
    kit.Make("Splash", nullptr).Add<SplashHandler>().HomeSceneName = "Home";
    BuildLot(kit);
    kit.ConnectScreen(screen);
}

}  // namespace carlot
