#include "ads/AppOpenAd.h"

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace carlot {

void AppOpenAd::RequestAppOpenAtStartOfGame() {
    LogGated("---------- REQUESTING OPEN ADS ----------");
    Load();
}

void AppOpenAd::RequestAndLoadOpenAd() {
    if (Ads().isOpenAdBeingRequested || !AdConstants::GetInternetStatus() || Ads().ANDROID_OPEN_ADS.empty() ||
        !AdConstants::showAppOpenAd)
        return;
    RequestAppOpenAtStartOfGame();
}

// The answer comes on the network's thread and is taken to the main thread; of two loads outstanding at once, the
// one answering last gives the ad.
void AppOpenAd::Load() {
    if (Ads().openAd) {
        Ads().openAd->Destroy();
        Ads().openAd.reset();
    }
    Ads().Sdk().LoadFullScreenAd(FullScreenFormat::AppOpen, Ads().ANDROID_OPEN_ADS, Ads().CreateAdRequest(),
                                 [&dispatcher = Ads().GetEngine().Dispatcher(), owner = Ads().SelfAs<AdController>()](
                                     std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                     dispatcher.Post([owner, ad, error] {
                                         if (auto* ads = owner.Get()) ads->OpenAds().LoadOpenAdCallBack(ad, error);
                                     });
                                 });
}

void AppOpenAd::LoadOpenAdCallBack(std::shared_ptr<FullScreenAd> appOpenAd, std::optional<AdError> error) {
    if (error || !appOpenAd) {
        Callback_OpenAdLoadFailed();
        return;
    }
    // An ad loaded while another waits replaces it: the controller keeps one.
    if (Ads().openAd && Ads().openAd != appOpenAd) Ads().openAd->Destroy();
    Ads().openAd = std::move(appOpenAd);
    Callback_OpenAdLoaded();
}

void AppOpenAd::ShowAdIfAvailable() {
    Decide(true);
}

void AppOpenAd::ShowAppOpenAdAtFirstTimeIfAvailable() {
    if (Ads().Sdk().GetConsentStatus() == ConsentStatus::Required) return;
    Decide(false);
}

void AppOpenAd::Offer() {
    if (Ads().canShowAds && AdConstants::GetInternetStatus() && !Ads().isOpenAdBeingRequested &&
        AdConstants::showAppOpenAd)
        ShowAdIfAvailable();
}

void AppOpenAd::Decide(bool onReturn) {
    if (Ads().openAd && !AdConstants::IsAdWasShowing && !Ads().isOpenAdBeingRequested) {
        Ads().isOpenAdBeingRequested = true;
        FullScreenAd& ad = *Ads().openAd;
        auto& dispatcher = Ads().GetEngine().Dispatcher();
        const Ref<AdController> owner = Ads().SelfAs<AdController>();
        // Each event of the ad shown, on the main thread, also when a load at the start replaced it meanwhile: its
        // close ends the showing.
        auto onMain = [&dispatcher, owner](void (AppOpenAd::*handle)()) {
            return [&dispatcher, owner, handle] {
                dispatcher.Post([owner, handle] {
                    if (auto* ads = owner.Get()) (ads->OpenAds().*handle)();
                });
            };
        };
        ad.Events.OnAdFullScreenContentClosed = onMain(&AppOpenAd::Callback_OpenAdClosed);
        ad.Events.OnAdFullScreenContentFailed =
            [failed = onMain(&AppOpenAd::Callback_OpenAdShowingFailed)](const AdError&) { failed(); };
        ad.Events.OnAdFullScreenContentOpened = onMain(&AppOpenAd::Callback_OpenAdAdShowing);
        if (Ads().sendAdPaidEvents)
            ad.Events.OnAdPaid = [&dispatcher, owner](const AdValue& value) {
                dispatcher.Post([owner, value] {
                    if (auto* ads = owner.Get()) ads->OpenAds().CallBack_OpenAdPaidEvent(value);
                });
            };
        if (onReturn) {
            Ads().HideBannerAd(BannerAdTypes::BANNER);
            Ads().HideBannerAd(BannerAdTypes::NATIVE);
        }
        ad.Show();
        return;
    }
    AdConstants::IsAdWasShowing = false;
    if (Ads().openAd) return;
    if (onReturn)
        RequestAndLoadOpenAd();
    else
        RequestAppOpenAtStartOfGame();
}

void AppOpenAd::Callback_OpenAdLoaded() {
    LogGated("------ OPEN AD LOADED -------");
}

void AppOpenAd::Callback_OpenAdLoadFailed() {
    LogGated("------ LOAD FAILED OPEN AD -------");
}

void AppOpenAd::Callback_OpenAdAdShowing() {
    LogGated("------ SHOWING OPEN AD -------");
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->AdAnalysis("OPEN AD");
}

void AppOpenAd::Callback_OpenAdShowingFailed() {
    LogGated("------ SHOWING FAILED OPEN AD -------");
    Ads().isOpenAdBeingRequested = false;
    RequestAndLoadOpenAd();
}

// The ad shown is spent: it goes before the next load, so that a load that may not go out now (no connectivity)
// leaves no shown ad to be offered again.
void AppOpenAd::Callback_OpenAdClosed() {
    Ads().ShowBannerAd();
    Ads().FullScreenAdClosed();
    LogGated("------ CLOSED OPEN AD -------");
    Ads().isOpenAdBeingRequested = false;
    AdConstants::IsAdWasShowing = false;
    if (Ads().openAd && !Ads().openAd->CanShowAd()) {
        Ads().openAd->Destroy();
        Ads().openAd.reset();
    }
    RequestAndLoadOpenAd();
}

void AppOpenAd::CallBack_OpenAdPaidEvent(const AdValue& value) {
    Ads().Logger().Info("------ PAID EVENT OPEN AD -------");
    if (auto* reporter = ZeltAnalysisManager::Instance.Get())
        reporter->PaidAdAnalytics("OPEN_AD", Ads().openAd ? Ads().openAd->GetResponseInfo() : ResponseInfo{}, value);
}

void AppOpenAd::LogGated(std::string_view text) {
    if (Ads().showLogs) Ads().Logger().Info(text);
}

}  // namespace carlot
