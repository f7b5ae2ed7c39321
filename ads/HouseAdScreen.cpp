#include "ads/HouseAdScreen.h"

#include <cmath>
#include <functional>

#include "ads/AdController.h"
#include "ads/AdsCounter.h"
#include "ads/CrossPromotionDialog.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UiButton.h"

namespace carlot {

CARLOT_REFLECT(HouseAdScreen, FIELD(CloseAfterSeconds), FIELD(WatchSeconds), FIELD(FullScreenAdPanel), FIELD(AdPicture),
               FIELD(AdAccent), FIELD(AdHeadline), FIELD(AdBody), FIELD(AdKindText), FIELD(AdCountdownText),
               FIELD(AdCloseBtn), FIELD(AdSkipBtn), OP(CloseAd), OP(SkipAd), OP(ClickAd));

namespace {

// Each promotion keeps its colour from one showing to the next: picked by its id.
struct Look {
    Color picture;
    Color accent;
};

// The hash modulo the number of looks gives the row. The standard promises equal hashes for equal
// texts only within one run, so the colour of a promotion may differ after a restart.
Look LookOf(const std::string& id) {
    static const Look kLooks[] = {
        {{0.11f, 0.23f, 0.45f, 1}, {0.98f, 0.77f, 0.18f, 1}}, {{0.42f, 0.12f, 0.12f, 1}, {1.0f, 0.55f, 0.2f, 1}},
        {{0.08f, 0.33f, 0.27f, 1}, {0.55f, 0.95f, 0.6f, 1}},  {{0.28f, 0.14f, 0.4f, 1}, {0.85f, 0.6f, 1.0f, 1}},
        {{0.2f, 0.22f, 0.26f, 1}, {0.35f, 0.8f, 1.0f, 1}},    {{0.4f, 0.3f, 0.08f, 1}, {1.0f, 0.93f, 0.5f, 1}},
    };
    return kLooks[std::hash<std::string>{}(id) % std::size(kLooks)];
}

// Rounds up so that the display reaches 0 only when the time is really over: 2.3 seconds reads 3,
// and 0.1 still reads 1.
int WholeSeconds(double seconds) {
    return static_cast<int>(std::ceil(std::max(0.0, seconds)));
}

}  // namespace

// Only the live controller's screen draws the network's ads; a later scene's copy steps aside with its controller.
void HouseAdScreen::OnFirstFrame() {
    if (Owner().DestroyRequested()) return;
    HouseAdNetwork* house = GetEngine().Service<Ads>().House();
    if (!house) return;
    m_presenting = true;
    // Each ad that shows is reported, and the first report would open the analytics outbox (its database made and
    // checked on disk) in the frame the ad comes: it is opened now, with the scene's start.
    GetEngine().Service<Analytics>();
    house->SetAdPresenter(
        [self = SelfAs<HouseAdScreen>()](const HouseAd& ad, FullScreenFormat format, HouseAdShowing showing) {
            if (auto* screen = self.Get())
                screen->Present(ad, format, std::move(showing));
            else if (showing.Close)
                showing.Close(false);
        });
}

void HouseAdScreen::OnDestroyed() {
    // Finishing comes first, whatever else is torn down: without it the game would stay frozen and
    // mute after the screen has gone.
    if (m_showing) Finish(false);
    if (!m_presenting) return;
    if (auto* ads = GetEngine().FindService<Ads>())
        if (auto* house = ads->House()) house->SetAdPresenter(nullptr);
}

// The game stands still and is silent behind the ad, as when a phone's ad covers the app; both come back as they
// were when it goes.
void HouseAdScreen::Present(const HouseAd& ad, FullScreenFormat format, HouseAdShowing showing) {
    // This must come before the time scale and volume are saved below. Otherwise the zeros set for
    // the older ad would be saved as the game's own values, and the game would stay stopped after
    // the new one closes.
    if (m_showing) Finish(false);  // one ad at a time: an older one on screen is closed unwatched
    m_ad = ad;
    m_format = format;
    m_answer = std::move(showing);
    m_showing = true;
    m_countedDown = false;
    // Real time, because the game's time scale is about to become 0 and the count-down has to go
    // on.
    m_shownAt = Clock().RealTime;
    GameClock& clock = GetEngine().Clock();
    m_heldTimeScale = clock.TimeScale;
    clock.TimeScale = 0;
    AudioMixer& mixer = GetEngine().Service<AudioMixer>();
    m_heldVolume = mixer.Volume();
    mixer.SetVolume(0);

    const Look look = LookOf(ad.Id);
    if (auto* picture = AdPicture.Get()) picture->Background = look.picture;
    if (auto* accent = AdAccent.Get()) accent->Background = look.accent;
    SetText(AdHeadline, ad.Headline);
    SetText(AdBody, ad.Body);
    SetText(AdKindText, Rewarded() ? "Ad · watch to the end for your reward" : "Ad");
    Show(FullScreenAdPanel, true);
    UpdateControls();
}

void HouseAdScreen::OnFrame() {
    if (!m_showing) return;
    // The flag latches: once the wait is over it stays set until the next Present, and it decides
    // both the buttons and whether a reward is due.
    if (!m_countedDown && SecondsLeft() <= 0) m_countedDown = true;
    UpdateControls();
}

// For example, an ad shown at 100.0 with a length of 5 has 1.8 seconds left at 103.2, which the
// controls show as 2.
double HouseAdScreen::SecondsLeft() const {
    if (!m_showing) return 0;
    const double length = Rewarded() ? WatchSeconds : CloseAfterSeconds;
    return std::max(0.0, m_shownAt + length - Clock().RealTime);
}

bool HouseAdScreen::Rewarded() const {
    return m_format == FullScreenFormat::Rewarded || m_format == FullScreenFormat::RewardedInterstitial;
}

// An ordinary ad has no button until its count-down ends. A rewarded one offers the skip button
// meanwhile and swaps it for the close button once the reward is earned.
void HouseAdScreen::UpdateControls() {
    const int left = WholeSeconds(SecondsLeft());
    if (m_countedDown)
        SetText(AdCountdownText, Rewarded() ? "Reward earned" : "");
    else
        SetText(AdCountdownText,
                Rewarded() ? "Reward in " + std::to_string(left) + " s" : "Close in " + std::to_string(left) + " s");
    Show(AdCloseBtn, m_countedDown);
    Show(AdSkipBtn, Rewarded() && !m_countedDown);
}

void HouseAdScreen::Finish(bool watched) {
    // The answer is moved out and all state reset before Close is called at the end, since that
    // call may lead straight to another Present, which must find the screen free and the clock and
    // volume restored.
    HouseAdShowing answer = std::move(m_answer);
    m_answer = {};
    m_showing = false;
    Show(FullScreenAdPanel, false);
    GetEngine().Clock().TimeScale = m_heldTimeScale;
    GetEngine().Service<AudioMixer>().SetVolume(m_heldVolume);
    if (answer.Close) answer.Close(watched);
}

std::string HouseAdScreen::TryClose() {
    if (!m_showing) return "no ad is on screen";
    // Only ordinary ads hold the player until the count-down ends. A rewarded ad may be closed
    // early, and Finish then reports it as unwatched, so leaving costs the reward.
    if (!Rewarded() && !m_countedDown)
        return "the ad can be closed in " + std::to_string(WholeSeconds(SecondsLeft())) + " s";
    Finish(m_countedDown);
    return "";
}

// A click leaves the ad on screen and the count-down running; closing stays a separate step.
std::string HouseAdScreen::TryClick() {
    if (!m_showing) return "no ad is on screen";
    Logger().Info("the player opened the house ad \"" + m_ad.Id + "\"");
    if (m_answer.Click) m_answer.Click();
    return "";
}

// Ends the ad as fully watched without waiting, so a rewarded ad counts as earned at once.
std::string HouseAdScreen::TryWatch() {
    if (!m_showing) return "no ad is on screen";
    m_countedDown = true;
    Finish(true);
    return "";
}

void HouseAdScreen::CloseAd() {
    if (std::string problem = TryClose(); !problem.empty()) Logger().Warning("HouseAdScreen: " + problem);
}

void HouseAdScreen::SkipAd() {
    if (!m_showing) return;
    // Reported as unwatched whatever the count-down says.
    Finish(false);
}

void HouseAdScreen::ClickAd() {
    TryClick();
}

std::vector<std::string> HouseAdScreen::OnScreen(Scene& scene) {
    std::vector<std::string> lines;
    AdController* controller = AdController::instance.Get();
    if (!controller) return lines;
    if (auto* screen = controller->Owner().Get<HouseAdScreen>(); screen && screen->Showing()) {
        const int left = WholeSeconds(screen->SecondsLeft());
        std::string line = std::string(HouseAdFormatText(screen->m_format)) + " \"" + screen->m_ad.Headline + "\" (" +
                           screen->m_ad.Id + "): ";
        if (screen->Rewarded())
            line += screen->m_countedDown ? "watched, reward earned" : "reward in " + std::to_string(left) + " s";
        else
            line += screen->m_countedDown ? "can be closed" : "close in " + std::to_string(left) + " s";
        lines.push_back(line);
    }
    auto cover = [&](const Ref<SceneObject>& object, const char* what) {
        SceneObject* o = object.Get();
        if (!o || !o->ActiveInHierarchy()) return;
        std::string line = what;
        if (auto* counter = o->Get<AdsCounter>())
            line += ": " + std::to_string(WholeSeconds(counter->SecondsLeft())) + " s";
        lines.push_back(line);
    };
    cover(controller->AdsCounterPanel, "AdsCounterPanel (count-down before the ad)");
    cover(controller->RewardAdsCounter, "RewardAdsCounter (loading the video)");
    if (SceneObject* panel = controller->RewardConfirmationPanel.Get(); panel && panel->ActiveInHierarchy()) {
        const UiText* question = controller->RewardConfirmationText.Get();
        lines.push_back("RewardConfirmationPanel: " + (question ? question->Text : std::string()));
    }
    if (auto* promotions = controller->crossPromoManager.Get())
        if (SceneObject* dialog = promotions->CPObbject.Get())
            if (auto* shown = dialog->Get<CrossPromotionDialog>()) {
                const UiText* title = shown->txt_Title.Get();
                lines.push_back(std::string("ZeltCrossPromotions") + (shown->isRewarded ? " (rewarded)" : "") + ": " +
                                (title ? title->Text : std::string()));
            }
    for (const char* notice : {"rewardedAdNotAvailable", "internetNotAvailable"})
        for (SceneObject* root : scene.Roots())
            if (root->Name == notice && root->ActiveInHierarchy() && !root->DestroyRequested())
                lines.push_back(std::string(notice) + " (notice)");
    return lines;
}

}  // namespace carlot
