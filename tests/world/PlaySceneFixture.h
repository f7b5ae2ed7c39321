#pragma once

#include <string>
#include <vector>

#include "economy/CarInventory.h"
#include "frontend/AudioManager.h"
#include "hud/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"
#include "tests/platform/UiReading.h"
#include "world/GameManager.h"

namespace carlot::testing {

// The real play scene, built headless by the game's own builder, with a stand-in main menu for the way home. The
// class statics of the play controller start as a fresh run has them.
class PlayScene {
public:
    PlayScene();

    // The store as the first visit leaves it: no intro, no instructions.
    void MarkVisited();
    void Start();   ///< loads "GamePlay" and runs its first frame
    void Reload();  ///< the next load of the play scene, as a trip or an office arrival makes it

    Engine engine;
    PreferencesStore& Store() { return engine.Prefs(); }
    Scene& ActiveScene() { return engine.ActiveScene(); }
    GameManager& Game() { return *GameManager::Instance; }
    UI_Manager& Hud() { return *UI_Manager::Instance; }
    CarInventory& Inventory() { return *CarInventory::Instance; }
    AudioManager& Audio() { return *AudioManager::Instance; }
    SceneObject& Walker() { return *Game().FPS_Character; }

    std::vector<std::string> TakeErrors();  ///< error lines written since the last call
};

float Near(Vec3 a, Vec3 b);                           ///< distance
int Voices(Engine& engine, const std::string& clip);  ///< the mixer's voices playing that clip

}  // namespace carlot::testing
