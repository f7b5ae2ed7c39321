/*
 * Ties each scene name to the function that builds it and picks a start scene by asking the engine
 * which names it holds; RegisterScenes therefore has to run before DefaultSceneName.
 */
#include "app/SceneRegistry.h"

#include "app/DemoScene.h"
#include "app/GamePlayScene.h"
#include "app/HomeScene.h"
#include "app/LogoScene.h"
#include "app/ShowroomScene.h"
#include "app/SplashScene.h"
#include "app/TestCityScene.h"

namespace carlot {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene("Demo", BuildDemoScene);
    engine.RegisterScene("TestCity", BuildTestCity);
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.RegisterScene("Logo", BuildLogoScene);
    engine.RegisterScene("Splash", BuildSplashScene);
    engine.RegisterScene("Home", BuildHomeScene);
    engine.RegisterScene("Showroom", BuildShowroomScene);
}

std::string DefaultSceneName(const Engine& engine) {
    // In order of preference; "Demo" is returned without asking the engine.
    for (const char* name : {"Logo", "GamePlay"})
        if (engine.HasScene(name)) return name;
    return "Demo";
}

}  // namespace carlot
