#include "frontend/MenuHandler.h"

#include "ads/AdMoment.h"
#include "economy/PlayerWallet.h"
#include "frontend/AudioManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/WebOpener.h"
#include "platform/store/PreferencesStore.h"
#include "platform/vehicles/VehicleSettings.h"
#include "world/GameManager.h"

namespace carlot {

const std::string MenuHandler::CONTROLS_KEY = "Controls";

CARLOT_REFLECT(MenuHandler, FIELD(Currency), FIELD(Buttons), FIELD(MainMenu), FIELD(Options), FIELD(QUit),
               FIELD(Loading), FIELD(VolumeSlider), FIELD(PrivacyPolicyAddress), FIELD(MoreGamesAddress),
               FIELD(RateUSAddress), FIELD(PrivacyNotice), FIELD(RewardCoinsMenu), FIELD(CONTROLS_KEY), OP(Play),
               OP(SceneLoadWait), OP(OpenShowroom), OP(SettingsButton), OP(SettingsNOButton), OP(ExitButton),
               OP(ExitNoButton), OP(Quit), OP(VolumeValue), OP(Vehicle_Controls), OP(CheckControls), OP(TurnOffAll),
               OP(Link), OP(PrivacyPolicy), OP(MoreGames), OP(RateUS), OP(HideNativeBannerADIFActive),
               OP(WatchVideoToGet1000Cash), OP(GiveCoinsAfterAdSuccessful));

namespace {
constexpr float kNativeBannerCheckSeconds = 0.2f;
}

// The menu reads the stored balance itself rather than waiting for the wallet; the scene has the wallet load it
// first, so a new player sees the 5000 they start with.
void MenuHandler::OnFirstFrame() {
    // The menu starts with the standard banner, not the native one.
    StartSceneAds();
    SetText(Currency, AmountText(Prefs().GetFloat(PlayerWallet::BALANCE_KEY, 0)));
    GetEngine().Clock().TimeScale = 1;  // a game paused before coming home runs normally again
    CheckControls();
    if (auto* audio = AudioManager::Instance.Get()) audio->PlayMainMenuAudio();
    CallLater("HideNativeBannerADIFActive", kNativeBannerCheckSeconds);
}

void MenuHandler::Play() {
    Show(Loading, true);
    GameManager::location = GameManager::CurrentLocation::Office;
    CallLater("SceneLoadWait", kPlayLoadSeconds);
    PlaceAdMoment({BannerSwap::ToNative, "PlayButton_Ad_Active", AdType::INTERSTITIAL, "PlayButton_Clicked"});
}

void MenuHandler::SceneLoadWait() {
    GetEngine().LoadScene("GamePlay");
}

void MenuHandler::OpenShowroom() {
    GetEngine().LoadScene("Showroom");
}

void MenuHandler::SettingsButton() {
    Show(Options, true);
    Show(MainMenu, false);
    PlaceAdMoment({BannerSwap::ToNative, "SettingsButton_Ad_Active", AdType::INTERSTITIAL, "SettingsButton_Clicked"});
}

void MenuHandler::SettingsNOButton() {
    Show(Options, false);
    Show(MainMenu, true);
    LeaveAdMoment();
}

void MenuHandler::ExitButton() {
    Show(QUit, true);
    Show(MainMenu, false);
    PlaceAdMoment({BannerSwap::ToNative, "ExitButton_Ad_Active", AdType::INTERSTITIAL, "ExitButton_Clicked"});
}

void MenuHandler::ExitNoButton() {
    Show(QUit, false);
    Show(MainMenu, true);
    // The event is the one Play sends, as the menu has always reported it.
    LeaveAdMoment("PlayButton_Clicked");
}

void MenuHandler::Quit() {
    Logger().Info("the player quits the game");
    GetEngine().RequestQuit();
}

void MenuHandler::VolumeValue() {
    if (auto* slider = VolumeSlider.Get()) GetEngine().Service<AudioMixer>().SetVolume(slider->Value);
}

// Kept at once: the mode must survive the game being closed any way at all.
void MenuHandler::Vehicle_Controls(int Cont) {
    Prefs().SetInt(CONTROLS_KEY, Cont);
    Prefs().Flush();
    CheckControls();
}

// A stored mode the driving kit does not have leaves the kit's mode and the other marks as they are.
void MenuHandler::CheckControls() {
    int mode = Prefs().GetInt(CONTROLS_KEY, 0);
    if (GetEngine().Service<VehicleSettings>().SetControlMode(mode)) TurnOffAll();
    if (mode >= 0 && static_cast<std::size_t>(mode) < Buttons.size())
        if (SceneObject* button = Buttons[static_cast<std::size_t>(mode)].Get()) ShowChild(*button, 0, true);
}

void MenuHandler::TurnOffAll() {
    for (auto& button : Buttons)
        if (SceneObject* b = button.Get()) ShowChild(*b, 0, false);
}

void MenuHandler::Link(std::string address) {
    GetEngine().Service<WebOpener>().Open(address);
}

void MenuHandler::PrivacyPolicy() {
    if (!PrivacyPolicyAddress.empty()) return Link(PrivacyPolicyAddress);
    SceneObject* notice = PrivacyNotice.Get();
    if (!notice) return;
    notice->SetActive(true);
    if (SceneObject* menu = MainMenu.Get()) menu->SetActive(false);
}

void MenuHandler::MoreGames() {
    Link(MoreGamesAddress);
}

void MenuHandler::RateUS() {
    Link(RateUSAddress);
}

void MenuHandler::HideNativeBannerADIFActive() {
    HideNativeBannerAd();
}

void MenuHandler::WatchVideoToGet1000Cash() {
    // Paid by GiveCoinsAfterAdSuccessful once the video has been watched to the end.
    OfferRewardVideo(RewardCoinsMenu,
                     "Are You Sure Your Want To Watch Reward Video AD ? \n To Get 100 Cash To Purchase Cars");
}

void MenuHandler::GiveCoinsAfterAdSuccessful() {
    RewardCoinsMenu = false;
    PlayerWallet* wallet = GetScene().FindComponent<PlayerWallet>();
    if (!wallet) {
        Logger().Error("the main menu has no PlayerWallet: the " + AmountText(kRewardCash) +
                       " cash of the video are not paid");
        return;
    }
    wallet->NextChangeIs(Books::Kind::VideoReward);
    wallet->AddMoney(kRewardCash);
}

}  // namespace carlot
