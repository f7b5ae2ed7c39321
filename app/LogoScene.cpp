#include "app/LogoScene.h"

#include "app/FrontEndKit.h"
#include "frontend/SplashLogoScenee.h"

namespace carlot {

void BuildLogoScene(Scene& scene) {
    FrontEndKit kit(scene, CARLOT_ASSETS_DIR);
    UiLayout screen = kit.BuildScreen("logo.json");
    kit.Make("Logo", nullptr).Add<SplashLogoScenee>();
    kit.ConnectScreen(screen);
}

}  // namespace carlot
