#include "app/HomeScene.h"

#include <fstream>
#include <iterator>

#include "app/FrontEndKit.h"
#include "app/GameAssets.h"
#include "economy/PlayerWallet.h"
#include "frontend/MenuHandler.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "viewers/BikeRotationScript.h"

namespace carlot {

namespace {

// Each address is a setting of the menu, from links.json. None configured is the game as it ships: Privacy shows
// the game's own notice, and More games and Rate us, which have nothing to show without a page, are left out.
void ReadLinks(FrontEndKit& kit, UiLayout& screen, MenuHandler& menu) {
    JsonDocument links = kit.Read("links.json");
    const JsonValue root = links.Root();
    menu.PrivacyPolicyAddress = root["PrivacyPolicy"].Text();
    menu.MoreGamesAddress = root["MoreGames"].Text();
    menu.RateUSAddress = root["RateUS"].Text();
    kit.Report(links);
    for (const auto& [button, address] :
         {std::pair{"MoreGamesBtn", &menu.MoreGamesAddress}, std::pair{"RateUSBtn", &menu.RateUSAddress}})
        if (SceneObject* object = screen.Find(button); object && address->empty()) object->SetActive(false);
}

// The privacy notice's text ships with the game, in a plain text file anyone can read and edit. Without it the
// notice still says where the answer is changed.
void ReadPrivacyNotice(FrontEndKit& kit, UiLayout& screen, const std::filesystem::path& assets) {
    SceneObject* element = screen.Find("PrivacyNoticeText");
    auto* text = element ? element->Get<UiText>() : nullptr;
    if (!text) return;
    const std::filesystem::path file = assets / "privacy_notice.txt";
    std::ifstream in(file);
    std::string notice((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!notice.empty() && (notice.back() == '\n' || notice.back() == '\r')) notice.pop_back();
    if (notice.empty()) {
        kit.Logger().Error("Home: " + file.filename().string() +
                           " is missing or empty: the privacy notice says only where the answer is changed");
        notice = "Your answer about ads can be changed at any time under Settings, Display, Privacy.";
    }
    SetText(text->SelfAs<UiText>(), notice);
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
    // The volume and the control-mode buttons are the window's settings panel's (it reaches Vehicle_Controls through
    // the hooks app/ hands the window): VolumeSlider and Buttons stay empty here, and CheckControls still sets the
    // driving kit's mode.
    screen.WireFields(menu, {"Currency", "MainMenu", "Options", "QUit", "Loading", "PrivacyNotice"});
    ReadLinks(kit, screen, menu);
    ReadPrivacyNotice(kit, screen, GameAssets::Folder());
    kit.Make("PlayerWallet", nullptr).Add<PlayerWallet>();
    kit.BuildAudioManager();
    BuildStage(kit);
    EscapeCloses(screen, "QuitNoBtn", menu.QUit);
    kit.ConnectScreen(screen);
    // The wallet writes a new player's first balance before the menu reads it for its cash label.
    scene.SetFirstFrameOrder("PlayerWallet", -10);
}

}  // namespace carlot
