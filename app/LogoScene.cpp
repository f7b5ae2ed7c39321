#include "app/LogoScene.h"

#include "app/AdLayer.h"
#include "app/FrontEndKit.h"
#include "app/GameAssets.h"
#include "frontend/SplashLogoScenee.h"

namespace carlot {

void BuildLogoScene(Scene& scene) {
    // The ad layer starts with the run, in its first scene, and lives on through every load.
    MakeAdController(scene, GameAssets::Folder());
    FrontEndKit kit(scene, GameAssets::Folder());
    UiLayout screen = kit.BuildScreen("logo.json");
    kit.Make("Logo", nullptr).Add<SplashLogoScenee>();
    kit.ConnectScreen(screen);
}

}  // namespace carlot
