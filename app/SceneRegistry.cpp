#include "app/SceneRegistry.h"

#include "app/DemoScene.h"

namespace carlot {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene("Demo", BuildDemoScene);
    // "TestCity" goes here: BuildTestCity from platform/TestCityScene.h, wired by the lead once it exists.
    // The game's own scenes ("Splash", "Home", "GamePlay") follow as their builders are written.
}

std::string DefaultSceneName(const Engine& engine) {
    return engine.HasScene("GamePlay") ? "GamePlay" : "Demo";
}

}  // namespace carlot
