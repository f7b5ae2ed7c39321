#include "app/SceneRegistry.h"

#include "app/GamePlayScene.h"
#include "app/HomeScene.h"
#include "app/LogoScene.h"
#include "app/ShowroomScene.h"
#include "app/SplashScene.h"

namespace carlot {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.RegisterScene("Logo", BuildLogoScene);
    engine.RegisterScene("Splash", BuildSplashScene);
    engine.RegisterScene("Home", BuildHomeScene);
    engine.RegisterScene("Showroom", BuildShowroomScene);
}

std::string DefaultSceneName() {
    return "Logo";
}

}  // namespace carlot
