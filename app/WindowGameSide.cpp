#include "app/WindowGameSide.h"

#include <string_view>

#include "frontend/MenuHandler.h"
#include "frontend/SplashLogoScenee.h"
#include "hud/FirstStepGuide.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiButton.h"

namespace carlot {

namespace {

constexpr std::string_view kPausePanel = "PausePanel";
constexpr std::string_view kSettingsButton = "SettingsBtn";  ///< the pause panel's and the main menu's

// The button runs this operation on a target that is still there.
bool Runs(const UiButton& button, std::string_view operation) {
    for (const auto& binding : button.OnClick)
        if (binding.Operation == operation && binding.Target) return true;
    return false;
}

// The main menu, while it is up.
MenuHandler* LiveMenu(Scene& scene) {
    auto* menu = scene.FindComponent<MenuHandler>(true);
    return menu && menu->ActiveAndEnabled() && !menu->DestroyRequested() ? menu : nullptr;
}

}  // namespace

bool WindowGameSide::Pauses(const UiButton& button) {
    return Runs(button, "Pause");
}

bool WindowGameSide::Resumes(const UiButton& button) {
    return Runs(button, "Resume");
}

bool WindowGameSide::RecoversCar(const UiButton& button) {
    return Runs(button, "RecoverCar");
}

bool WindowGameSide::OpensSettings(const UiButton& button) {
    return button.Owner().Name == kSettingsButton;
}

bool WindowGameSide::HasPauseMenu(const Scene& scene) {
    return scene.Find(kPausePanel) != nullptr;
}

void WindowGameSide::ChooseControlMode(Engine& engine, int mode) {
    if (MenuHandler* menu = LiveMenu(engine.ActiveScene())) {
        menu->Vehicle_Controls(mode);
        return;
    }
    engine.Prefs().SetInt(MenuHandler::CONTROLS_KEY, mode);
    engine.Prefs().Flush();
}

void WindowGameSide::SettingsClosed(Engine& engine) {
    if (MenuHandler* menu = LiveMenu(engine.ActiveScene())) menu->SettingsNOButton();
}

std::string WindowGameSide::GuideKey() {
    return std::string(FirstStepGuide::kSwitchKey);
}

std::string WindowGameSide::ControlModeKey() {
    return MenuHandler::CONTROLS_KEY;
}

std::string WindowGameSide::SkipIntroKey() {
    return SplashLogoScenee::SKIP_INTRO_KEY;
}

}  // namespace carlot
