#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace carlot {

// The main menu ("Home"): the player's cash, Play, the settings (master volume and the driving control mode) and
// the exit confirmation, the three outside web pages and the way to the showroom. Every handler is bound to a
// button or the slider of the menu's layout; only the first frame's set-up runs by itself. In the window the
// settings are its one settings panel: it stands in for Options, sets the same master volume, and chooses the
// control mode through Vehicle_Controls, so Home's layout has no VolumeSlider and no Buttons of its own.
class MenuHandler : public Component {
    CARLOT_COMPONENT(MenuHandler)
public:
    // Scene settings.
    Ref<UiText> Currency;                   ///< the cash, as a plain number
    std::vector<Ref<SceneObject>> Buttons;  ///< the control-mode buttons in mode order 0, 1, 2; child 0 is the mark
    Ref<SceneObject> MainMenu;
    Ref<SceneObject> Options;  ///< the settings panel
    Ref<SceneObject> QUit;     ///< the exit confirmation
    Ref<SceneObject> Loading;  ///< the cover shown after Play
    Ref<UiSlider> VolumeSlider;
    // The pages the menu opens, from assets/links.json: only http and https addresses are ever opened. Without a
    // privacy page Privacy shows the game's own notice; the scene leaves out More games and Rate us without theirs.
    std::string PrivacyPolicyAddress;
    std::string MoreGamesAddress;    ///< the developer's list of games in the store
    std::string RateUSAddress;       ///< the game's own page in the store
    Ref<SceneObject> PrivacyNotice;  ///< what is counted, where it goes, how to change the answer; over the menu

    bool RewardCoinsMenu = false;  ///< a reward video asked for from this menu is pending

    static const std::string CONTROLS_KEY;        ///< "Controls": 0 touch buttons, 1 tilt, 2 steering wheel
    static constexpr float kPlayLoadSeconds = 5;  ///< game time behind the loading cover
    static constexpr float kRewardCash = 100;

    // Play: the loading cover, then the city at the office 5 s later.
    void Play();
    void SceneLoadWait();
    void OpenShowroom();  ///< the catalogue's cars, to look at from every side

    // The panels.
    void SettingsButton();
    void SettingsNOButton();
    void ExitButton();
    void ExitNoButton();
    void Quit();

    // Settings. VolumeValue sets the run's master volume; the window's settings panel, which stands in for Options,
    // keeps it with its other settings, so a player sets it once and not at every start. The control mode is kept
    // under "Controls".
    void VolumeValue();
    void Vehicle_Controls(int Cont);
    void CheckControls();
    void TurnOffAll();

    // The outside pages.
    void Link(std::string address);
    void PrivacyPolicy();  ///< the privacy page, or the game's own notice when none is configured
    void MoreGames();
    void RateUS();

    // Ads and rewards.
    void HideNativeBannerADIFActive();
    void WatchVideoToGet1000Cash();
    void GiveCoinsAfterAdSuccessful();

    void OnFirstFrame() override;
};

}  // namespace carlot
