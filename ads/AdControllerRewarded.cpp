// A rewarded video from the offer to the reward: the confirmation, the loading cover and the choice of kind, the
// decision a quarter of a second after the ad closes, the notices when no ad can be shown, and the payout through
// the active scene's controller, as the game's hooks reach it. Also the raisers of the listener events.
#include <exception>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace carlot {

// The confirmation panel first; the player's "yes" comes back here with false.
void AdController::ShowRewardedAdWithOrWithoutConfirmatation(bool state) {
    if (state) {
        if (SceneObject* panel = RewardConfirmationPanel.Get())
            panel->SetActive(true);
        else
            ShowRewardedAdWithOrWithoutConfirmatation(false);  // a scene without the panel asks no question
        return;
    }
    if (SceneObject* panel = RewardConfirmationPanel.Get()) panel->SetActive(false);
    if (canShowAds && AdConstants::GetInternetStatus() && AdConstants::showRewardedInterstitialAd)
        ShowRewardedInterstitialAd();
    else if (!AdConstants::showRewardedInterstitialAd && AdConstants::showRewardedAd)
        ShowAd(AdType::REWARDED);
    else
        showNoRewardedAdDialog();
}

void AdController::DeclineRewardedAd() {
    if (SceneObject* panel = RewardConfirmationPanel.Get()) panel->SetActive(false);
    DontRewardUser();
}

Sequence AdController::DecideForReward() {
    if (m_gaveRewardWithDelay) {
        StopSequence(m_gaveRewardWithDelay);
        m_gaveRewardWithDelay = 0;
    }
    co_await WaitRealSeconds(delayForGaveReward);
    SettleReward();
}

// The ad has closed: a reward when it was watched, none otherwise; then the flags wait for the next ad.
void AdController::SettleReward() {
    if (AdConstants::sawRewarded)
        GaveReward();
    else
        CancelRewardedAd();
    AdConstants::sawRewarded = false;
    AdConstants::isRewardedAdClosed = false;
}

// Nothing starts it: the reward is decided on the closing path alone, whatever rewardMethod says.
Sequence AdController::GaveRewardWithDelay() {
    co_await WaitRealSeconds(delayForGaveReward);
    AdConstants::isRewardedAdClosed = true;
}

void AdController::GaveReward() {
    gaveRewardMethod.Raise();
}

void AdController::CancelRewardedAd() {
    cancelRewardedAdMethod.Raise();
}

void AdController::NoReward() {
    noRewardedVideoMethod.Raise();
}

// Two asks within the delay give one notice.
void AdController::showNoRewardedAdDialog() {
    if (m_noRewardRoutine) StopSequence(m_noRewardRoutine);
    m_noRewardRoutine = StartSequence(NoRewardedAdRoutine());
}

Sequence AdController::NoRewardedAdRoutine() {
    co_await WaitRealSeconds(delayForNoReward);
    m_noRewardRoutine = 0;
    NoRewardedAdAvailable();
}

void AdController::NoRewardedAdAvailable() {
    if (CanShowCrossPromotions()) {
        ShowCrossPromo(true);
        return;
    }
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->AdAnalysis("NO_REWARD");
    GatedLine("------ NO REWARDED AD AVAILABLE -------");
    NoReward();
}

// A reward with nothing pending in this scene pays nothing; the wait is ended by the payout itself.
void AdController::RewardUser() {
    if (Rewards.IsPending && Rewards.Pay && Rewards.IsPending(GetScene())) Rewards.Pay(GetScene());
}

void AdController::DontRewardUser() {
    if (Rewards.Drop) Rewards.Drop(GetScene());
}

void AdController::RewardedAdNotAvailable() {
    const bool reachable = AdConstants::isInternetReachable();
    DontRewardUser();
    if (reachable) {
        LogLine("Ad Not Available");
        StartSequence(ShowDialogue(rewardedAdNotAvailable));
    } else {
        LogLine("Internet Not Available");
        StartSequence(ShowDialogue(internetNotAvailable));
    }
}

// Each notice is a copy of its own for 10 s of game time, at the scene's root.
Sequence AdController::ShowDialogue(Ref<SceneObject> dialogue) {
    const SceneObject* original = dialogue.Get();
    if (!original) co_return;
    SceneObject& copy = GetScene().Instantiate(*original);
    copy.SetActive(true);
    Ref<SceneObject> shown = copy.SelfRef();
    co_await WaitSeconds(10);
    if (SceneObject* live = shown.Get()) GetScene().Destroy(*live);
}

// Raisers: each raises its one event, which does nothing without subscribers.
void AdController::RewardedInterstitialAdLoaded() {
    rewardedInterstitialAdLoadMethod.Raise();
}
void AdController::RewardedInterstitialAdLoadFailed() {
    rewardedInterstitialAdLoadFailedMethod.Raise();
}
void AdController::RewardedInterstitialAdShowing() {
    rewardedInterstitialAdShowingMethod.Raise();
}
void AdController::RewardedInterstitialAdShowingFailed() {
    rewardedInterstitialAdShowingFailedMethod.Raise();
}
void AdController::RewardedAdLoaded() {
    rewardedAdLoadMethod.Raise();
}
void AdController::RewardedAdLoadFailed() {
    rewardedAdLoadFailedMethod.Raise();
}
void AdController::RewardedAdShowing() {
    rewardedAdShowingMethod.Raise();
}
void AdController::RewardedAdShowingFailed() {
    rewardedAdShowingFailedMethod.Raise();
}
void AdController::StaticAdLoaded() {
    staticAdLoadMethod.Raise();
}
void AdController::StaticAdLoadFailed() {
    staticAdLoadFailedMethod.Raise();
}
void AdController::StaticAdShowing() {
    staticAdShowingMethod.Raise();
}
void AdController::StaticAdShowingFailed() {
    staticAdShowingFailedMethod.Raise();
}
void AdController::StaticAdClosed() {
    staticAdClosedMethod.Raise();
}
void AdController::VideoAdLoaded() {
    videoAdLoadMethod.Raise();
}
void AdController::VideoAdLoadFailed() {
    videoAdLoadFailedMethod.Raise();
}
void AdController::VideoAdShowing() {
    videoAdShowingMethod.Raise();
}
void AdController::VideoAdShowingFailed() {
    videoAdShowingFailedMethod.Raise();
}
void AdController::VideoAdClosed() {
    videoAdClosedMethod.Raise();
}
void AdController::LoadNextSceneMethod() {
    loadNextScene.Raise();
}

// The analytics reporter takes the game's events once it is on this object; a fault of it never stops the action
// that sent the event.
void AdController::SendEvent(std::string_view name) {
    if (name.empty()) return;
    try {
        if (auto* reporter = fbhandler.Get()) reporter->CustomEvent(name);
    } catch (const std::exception& e) {
        Logger().Error(std::string("the analytics event \"") + std::string(name) + "\" was not sent: " + e.what());
    }
}

}  // namespace carlot
