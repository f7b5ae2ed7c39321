#include "app/SceneRegistry.h"

#include "app/DemoScene.h"
#include "app/GamePlayScene.h"
#include "app/TestCityScene.h"

namespace carlot {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene("Demo", BuildDemoScene);
    engine.RegisterScene("TestCity", BuildTestCity);
    engine.RegisterScene("GamePlay", BuildGamePlay);
    // The front end's scenes ("Splash", "Home") follow as their builders are written.
}

std::string DefaultSceneName(const Engine& engine) {
    return engine.HasScene("GamePlay") ? "GamePlay" : "Demo";
}

}  // namespace carlot
