#include "app/HomeScene.h"

#include "app/FrontEndKit.h"
#include "app/GameAssets.h"
#include "economy/PlayerWallet.h"
#include "frontend/MenuHandler.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiButton.h"
#include "viewers/BikeRotationScript.h"

namespace carlot {

namespace {

// Each address is a setting of the menu, from links.json; one it lacks stays empty, and its button is refused.
void ReadLinks(FrontEndKit& kit, MenuHandler& menu) {
    JsonDocument links = kit.Read("links.json");
    const JsonValue root = links.Root();
    auto address = [&](std::string_view key, std::string& into) {
        into = root[key].Text();
        if (links.Ok() && root.IsObject() && into.empty())
            root.Problem("has no " + std::string(key) + " address; that button opens nothing");
    };
    address("PrivacyPolicy", menu.PrivacyPolicyAddress);
    address("MoreGames", menu.MoreGamesAddress);
    address("RateUS", menu.RateUSAddress);
    kit.Report(links);
}

// The dearest car of the catalogue in a paint that shows, else the dearest of all.
const CarCatalogue::Entry* StageCar(const CarCatalogue& catalogue) {
    const CarCatalogue::Entry* best = nullptr;
    const CarCatalogue::Entry* bright = nullptr;
    for (const auto& car : catalogue.Cars()) {
        float light = 0.3f * car.paint.r + 0.59f * car.paint.g + 0.11f * car.paint.b;
        if (!best || car.price > best->price) best = &car;
        if (light > 0.25f && (!bright || car.price > bright->price)) bright = &car;
    }
    return bright ? bright : best;
}

// A car of the catalogue on a turntable, the view going slowly round it.
void BuildStage(FrontEndKit& kit) {
    SceneObject& stage = kit.Make("Stage", nullptr);
    kit.Box("Floor", &stage, {0, -0.05f, 0}, {60, 0.1f, 60}, {0.2f, 0.22f, 0.26f, 1});
    kit.Box("Turntable", &stage, {0, 0.04f, 0}, {6, 0.08f, 6}, {0.55f, 0.57f, 0.6f, 1});
    const CarCatalogue::Entry* shown = StageCar(kit.Catalogue());
    const Vec3 spot{0, FrontEndKit::kRideHeight + 0.08f, 0};
    SceneObject* car = shown ? &kit.DisplayCar(*shown, &stage, spot, 0) : &kit.Make("NoCar", &stage, spot);
    SceneObject& view = kit.CameraAt("MenuCamera", &stage, {0, 2.5f, -7}, Quat::Euler(14, 25, 0));
    auto& orbit = view.Add<BikeRotationScript>();
    orbit.target = car->SelfRef();
    orbit.dtextance = 7.5f;
    orbit.autoRotateOn = true;
    orbit.autoRotateSpeed = 0.4f;
    orbit.yMinLimit = 5;
    orbit.yMaxLimit = 40;
    kit.SetSky({0.18f, 0.24f, 0.42f, 1}, {0.62f, 0.55f, 0.62f, 1});
}

// A panel's back button that does more than hide it is still what Esc presses to close it.
void EscapeCloses(UiLayout& screen, std::string_view button, const Ref<SceneObject>& panel) {
    if (SceneObject* object = screen.Find(button))
        if (auto* b = object->Get<UiButton>()) b->Closes = panel;
}

}  // namespace

void BuildHomeScene(Scene& scene) {
    FrontEndKit kit(scene, GameAssets::Folder());
    UiLayout screen = kit.BuildScreen("home.json");
    MenuHandler& menu = kit.Make("MenuHandler", nullptr).Add<MenuHandler>();
    // The volume and the control-mode buttons are the window's settings panel's (it calls Vehicle_Controls by
    // name): VolumeSlider and Buttons stay empty here, and CheckControls still sets the driving kit's mode.
    screen.WireFields(menu, {"Currency", "MainMenu", "Options", "QUit", "Loading"});
    ReadLinks(kit, menu);
    kit.Make("PlayerWallet", nullptr).Add<PlayerWallet>();
    kit.BuildAudioManager();
    BuildStage(kit);
    EscapeCloses(screen, "QuitNoBtn", menu.QUit);
    kit.ConnectScreen(screen);
    // The wallet writes a new player's first balance before the menu reads it for its cash label.
    scene.SetFirstFrameOrder("PlayerWallet", -10);
}

}  // namespace carlot
