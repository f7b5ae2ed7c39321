#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/Career.h"
#include "economy/PlayerWallet.h"
#include "hud/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"
#include "tests/platform/UiReading.h"
#include "world/GameManager.h"

namespace carlot::testing {

struct FixtureCar {
    std::string id;
    std::string name;
    std::string model;
    int year = 2015;
    float price = 10000;
    bool damaged = false;
    bool dirty = false;
};

// A small play scene for the trading economy: the HUD elements it fills, a game controller with parking slots, the
// wallet, the inventory, a walker and a few cars for sale, each with its seller, dirt and damage children. The game
// controller's object stays off, so only its fields take part (its start-up is not under test here).
class EconomyWorld {
public:
    explicit EconomyWorld(EngineOptions options = QuietOptions());

    // What the next build uses; change before Start() or Reload().
    std::vector<FixtureCar> cars = {
        {"Car01", "Marlow", "Hatch 1.2", 2004, 2000},
        {"Car02", "Osterby", "Estate GT", 2017, 13000},
        {"Car03", "Kestrel", "Coupe RS", 2016, 14800},
        {"Car04", "Ruvio", "Hyper", 2024, 60000},
    };
    int slots = 3;
    // A career plan as career.json text: when set, the scene has a career, whose lot is the `slots` slots.
    std::string careerPlan;
    float startingBalance = 5000;
    bool testCurrency = false;

    void Start(std::string_view scene = "GamePlay");  ///< builds the scene and runs its first frame
    void Reload();                                    ///< the next start of play

    Engine engine;
    PreferencesStore& Store() { return engine.Prefs(); }
    PlayerWallet& Wallet() { return *PlayerWallet::Instance; }
    CarInventory& Inventory() { return *CarInventory::Instance; }
    UI_Manager& Hud() { return *UI_Manager::Instance; }
    GameManager& Game() { return *GameManager::Instance; }
    Career& TheCareer() { return *Career::Instance; }
    SceneObject& Walker() { return *engine.ActiveScene().Find("Walker"); }
    SceneObject& Slot(int k) { return *Game().BoughtCarPos[static_cast<std::size_t>(k)]; }
    CarEntity& Car(std::string_view id);  ///< the first car object with this id
    // What a purchase leaves for the inventory: the ownership key, a record of the car as the highlighted one and
    // the count.
    void Own(std::string_view id, float pricePaid);
    std::vector<std::string> TakeErrors();  ///< error lines written since the last call

private:
    void Build(Scene& scene);
};

}  // namespace carlot::testing
