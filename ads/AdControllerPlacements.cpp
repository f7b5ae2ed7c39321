// What a moment of play gets shown: the asked-for format, a fallback format, or nothing. The count-down cover comes
// before every static and interstitial ad; the loading cover before every rewarded one ends in the choice between
// the two rewarded kinds.
#include <string>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace carlot {

void AdController::ShowAd(AdType type) {
    // Held back by the interval, an ad is not replaced by anything: the moment simply passes without one.
    if ((type == AdType::STATIC || type == AdType::INTERSTITIAL || type == AdType::OPEN_AD) && HeldBackByInterval())
        return;
    const bool online = canShowAds && AdConstants::GetInternetStatus();
    switch (type) {
        case AdType::STATIC:
            if (online && AdConstants::showStaticAd)
                ShowStaticAd();
            else
                ShowCrossPromo(false);
            return;
        case AdType::INTERSTITIAL:
            if (online && AdConstants::showInterstitialAd)
                ShowInterstitialAd();
            else if (AdConstants::showInterstitialAd)
                ShowCrossPromo(false);
            else
                ShowAd(AdType::STATIC);
            return;
        case AdType::REWARDED:
            if (online && AdConstants::showRewardedAd)
                ShowRewardedAd();
            else if (!AdConstants::showRewardedAd && AdConstants::showRewardedInterstitialAd)
                ShowAd(AdType::REWARDED_INTERSTITIAL);
            else
                showNoRewardedAdDialog();
            return;
        case AdType::REWARDED_INTERSTITIAL:
            ShowRewardedAdWithOrWithoutConfirmatation(true);
            return;
        case AdType::OPEN_AD:
            OpenAds().Offer();  // shown only when ads may show, online, none being asked for, and switched on
            return;
    }
}

void AdController::FullScreenAdClosed() {
    m_lastFullScreenClosed = GetEngine().Clock().Time;
}

bool AdController::HeldBackByInterval() {
    if (!m_lastFullScreenClosed) return false;
    const double interval = GetRemoteNumber("FullScreen_MinIntervalSeconds", kDefaultFullScreenInterval);
    const double played = GetEngine().Clock().Time - *m_lastFullScreenClosed;
    if (played >= interval) return false;
    LogLine("Full-screen ad held back: " + std::to_string(static_cast<int>(played)) +
            " s of play since the last one, " + AmountText(static_cast<float>(interval)) + " s wanted");
    return true;
}

void AdController::ChangeState() {
    switch (AdConstants::currentState) {
        case States::OnGameOver:
            return ShowAd(AdType::INTERSTITIAL);
        case States::OnPlaying:
        case States::OnMainMenu:
        case States::OnHalfSummaryMenu:
            return ShowAd(AdType::STATIC);
        case States::OnBecomeActive:
            if (showAdsOnBecomeActive) ShowAd(AdType::STATIC);
            return;
        case States::OnPause:
            // Pauses alternate: static, interstitial, static, ...
            ShowAd(staticAdCount % 2 != 0 ? AdType::STATIC : AdType::INTERSTITIAL);
            staticAdCount += 1;
            return;
        case States::OnRewarded:
            return ShowAd(AdType::REWARDED);
        case States::OnRewardedInterstitial:
            return ShowAd(AdType::REWARDED_INTERSTITIAL);
        case States::OnMoreGames:
        case States::Default:
            return;
    }
}

void AdController::ShowStatic() {
    if (AdConstants::GetInternetStatus() && staticAd) ShowStaticAd();
}

void AdController::ShowInterstitial() {
    if (AdConstants::GetInternetStatus() && interstitialAd) ShowInterstitialAd();
}

void AdController::ShowRewarded() {
    if (AdConstants::GetInternetStatus())
        ShowRewardedAd();
    else
        showNoRewardedAdDialog();
}

void AdController::ShowRewardedInterstitial() {
    if (AdConstants::GetInternetStatus())
        ShowRewardedInterstitialAd();
    else
        showNoRewardedAdDialog();
}

// The kind asked for is shown unless it was also the kind shown last and the other one is there too.
void AdController::CheckWhichAdToShow() {
    const bool rewardedLoaded = rewardedAd && rewardedAd->CanShowAd();
    const bool interstitialKind = static_cast<bool>(rewardedInterstitialAd);
    const RewardedAdsShowState prev = AdConstants::previousRewardedAdShown;
    if (RewardedAdTypeToShow == "Rewarded") {
        if (rewardedLoaded && (!interstitialKind || prev != RewardedAdsShowState::Rewarded)) {
            ShowLoadedAd(rewardedAd, isRewardedAdBeingRequested, "rewarded");
        } else if (!interstitialKind) {
            AdConstants::previousRewardedAdShown = RewardedAdsShowState::None;
            showNoRewardedAdDialog();
        } else {
            ShowLoadedAd(rewardedInterstitialAd, isRewardedInterstitialAdBeingRequested, "rewarded interstitial");
        }
    } else if (RewardedAdTypeToShow == "RewardedInterstitial") {
        if (interstitialKind && (!rewardedLoaded || prev != RewardedAdsShowState::RewardedInterstitial)) {
            ShowLoadedAd(rewardedInterstitialAd, isRewardedInterstitialAdBeingRequested, "rewarded interstitial");
        } else if (rewardedLoaded) {
            ShowLoadedAd(rewardedAd, isRewardedAdBeingRequested, "rewarded");
        } else {
            AdConstants::previousRewardedAdShown = RewardedAdsShowState::None;
            showNoRewardedAdDialog();
        }
    }
}

// The SDK's show itself. An ad gone between the cover and its end (a reload replaced it) shows nothing, and the
// log says so.
void AdController::ShowLoadedAd(std::shared_ptr<FullScreenAd>& ad, bool& outstanding, const char* what) {
    outstanding = false;
    AdConstants::IsAdWasShowing = true;
    if (!ad) {
        Logger().Warning(std::string("the ") + what + " ad went before it could be shown: none shows this time");
        return;
    }
    auto keep = ad;  // the SDK's events may replace the field while it shows
    if (&ad == &rewardedInterstitialAd)
        keep->Show([self = SelfAs<AdController>(), &dispatcher = GetEngine().Dispatcher()](const Reward& reward) {
            dispatcher.Post([self, reward] {
                if (auto* c = self.Get()) c->Callback_RewardedInterstitialAdEarnedReward(reward);
            });
        });
    else if (&ad == &rewardedAd)
        keep->Show([self = SelfAs<AdController>(), &dispatcher = GetEngine().Dispatcher()](const Reward& reward) {
            dispatcher.Post([self, reward] {
                if (auto* c = self.Get()) c->Callback_RewardedAdEarnedReward(reward);
            });
        });
    else
        keep->Show();
}

void AdController::EnableCounterBeforeAd() {
    if (SceneObject* cover = AdsCounterPanel.Get())
        cover->SetActive(true);
    else
        ShowAdAfterTheCounter();  // a scene without the cover shows the ad at once
}

void AdController::ShowAdAfterTheCounter() {
    if (adtypeToShow == "Interstial")
        ShowInterstitialAfterCounter();
    else if (adtypeToShow == "Static")
        ShowStaticAdAfterCounter();
    else if (adtypeToShow == "Rewarded")
        ShowRewardedAdAfterCounter();
}

void AdController::ShowInterstitialAfterCounter() {
    ShowLoadedAd(interstitialAd, isInterstitialAdBeingRequested, "interstitial");
}

void AdController::ShowStaticAdAfterCounter() {
    ShowLoadedAd(staticAd, isStaticAdBeingRequested, "static");
}

void AdController::ShowRewardedAdAfterCounter() {
    ShowLoadedAd(rewardedAd, isRewardedAdBeingRequested, "rewarded");
}

// The ads-loading cover: the game has no such screen of its own, so it is done as soon as it is asked for.
void AdController::ShowAdsLoadingUI() {
    DestroyAdsLoadingUI();
}

void AdController::DestroyAdsLoadingUI() {
    adsLoadingUIMethod.Raise();
}

void AdController::PromptRateMenu(std::string) {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    DestroyBannerAd(BannerAdTypes::NATIVE);
    reviewDialogMethod.Raise();
}

Sequence AdController::showingIOSRate(std::string) {
    co_await NextFrame();
}

bool AdController::CanShowCrossPromotions() {
    return showCrossPromotions && crossPromoManager && AdConstants::GetInternetStatus();
}

// Without connectivity no dialog shows, rewarded or not: CanShowCrossPromotions asks for it too.
void AdController::ShowCrossPromo(bool isRewarded) {
    if ((AdConstants::GetInternetStatus() || isRewarded) && CanShowCrossPromotions())
        crossPromoManager->ShowCrossPromotion(isRewarded);
}

}  // namespace carlot
