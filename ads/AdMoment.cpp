#include "ads/AdMoment.h"

#include "ads/AdController.h"
#include "platform/ui/UiText.h"

namespace carlot {

namespace {

void Swap(AdController& ads, BannerSwap swap) {
    switch (swap) {
        case BannerSwap::ToNative:
            ads.HideBannerAd(BannerAdTypes::BANNER);
            ads.showNativeBannerAd();
            break;
        case BannerSwap::ToStandard:
            ads.HideBannerAd(BannerAdTypes::NATIVE);
            ads.ShowBannerAd();
            break;
        case BannerSwap::None:
            break;
    }
}

}  // namespace

void PlaceAdMoment(const AdMoment& moment) {
    AdController* ads = AdController::instance.Get();
    if (!ads) return;
    Swap(*ads, moment.swap);
    if (!moment.switchKey.empty() && AdController::GetRemoteBool(moment.switchKey)) ads->ShowAd(moment.format);
    ads->SendEvent(moment.event);
}

void LeaveAdMoment(std::string_view event) {
    AdController* ads = AdController::instance.Get();
    if (!ads) return;
    Swap(*ads, BannerSwap::ToStandard);
    ads->SendEvent(event);
}

void StartSceneAds() {
    AdController* ads = AdController::instance.Get();
    if (!ads) return;
    ads->CheckMyInternet();
    Swap(*ads, BannerSwap::ToStandard);
}

void CheckConnectivity() {
    if (AdController* ads = AdController::instance.Get()) ads->CheckMyInternet();
}

void OfferAppOpenAdAtStart() {
    AdController* ads = AdController::instance.Get();
    if (!ads) return;
    if (AdController::GetRemoteBool("First_Time_AppOpenAD")) ads->ShowAppOpenAdAtFirstTimeIfAvailable();
}

void HideNativeBannerAd() {
    if (AdController* ads = AdController::instance.Get()) ads->HideBannerAd(BannerAdTypes::NATIVE);
}

void OfferRewardVideo(bool& pending, std::string_view question) {
    AdController* ads = AdController::instance.Get();
    if (!ads) return;
    pending = true;
    SetText(ads->RewardConfirmationText, std::string(question));
    ads->ShowAd(AdType::REWARDED_INTERSTITIAL);
}

}  // namespace carlot
