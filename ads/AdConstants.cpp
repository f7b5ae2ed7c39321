#include "ads/AdConstants.h"

#include "ads/AdController.h"
#include "ads/WebsiteSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/MemoryPressure.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

States AdConstants::currentState = States::OnGameOver;
RewardedAdsShowState AdConstants::previousRewardedAdShown = RewardedAdsShowState::None;
std::string AdConstants::packageName = "com.carlot.usedcars";
// Starts false, so GetInternetStatus answers false until a connectivity check has stored a
// success.
bool AdConstants::isInternetAvaialble = false;
bool AdConstants::shouldShowRateMenu = false;
bool AdConstants::isfirstTime = false;
bool AdConstants::isLowEndDevice = false;
// Switched by AdController::LimitDevice and unLimitDevice.
bool AdConstants::limitAds = false;
// The eight format switches start open: a machine for which no device settings are applied keeps
// every format allowed.
bool AdConstants::showBannerAd = true;
bool AdConstants::showAdaptiveBannerAd = true;
bool AdConstants::showNativeBannerAd = true;
bool AdConstants::showStaticAd = true;
bool AdConstants::showInterstitialAd = true;
bool AdConstants::showRewardedAd = true;
bool AdConstants::showRewardedInterstitialAd = true;
bool AdConstants::showAppOpenAd = true;
bool AdConstants::sawRewarded = false;
bool AdConstants::sawCompleteRewardedAd = false;
// AdController reads this flag in OnFrame and OnFocusChanged to learn that a reward is waiting to
// be settled.
bool AdConstants::isRewardedAdClosed = false;
bool AdConstants::isInternetWorking = false;
bool AdConstants::isInternetBeingChecked = false;
int AdConstants::maxTryForInternet = 3;
int AdConstants::curTryForInternet = 0;
bool AdConstants::IsAdWasShowing = false;
bool AdConstants::isUiOverNgui = false;

// True only when both signals agree. With the flag true and the cable pulled since the check, the
// second test makes the answer false; with the flag false, the network is not asked at all.
bool AdConstants::GetInternetStatus() {
    if (!isInternetAvaialble) return false;
    return isInternetReachable();
}

// With the check's addresses configured, the check is the judge: the machine's interfaces may say nothing of the
// way to them (a loopback server, a closed network).
bool AdConstants::isInternetReachable() {
    if (!WebsiteSettings::Configured.empty()) return isInternetAvaialble;
    const auto state = NetworkReachability::Current();
    return state == NetworkReachabilityState::ReachableViaCarrierDataNetwork ||
           state == NetworkReachabilityState::ReachableViaLocalAreaNetwork;
}

// A missing key reads as 1, so a player who has never answered is still asked. After
// userHasRatedApp stores 0, the comparison gives false.
bool AdConstants::shouldDisplayRateMenu() {
    return Engine::Current().Prefs().GetInt("RATE_KEY", 1) == 1;
}

void AdConstants::userHasRatedApp() {
    PreferencesStore& store = Engine::Current().Prefs();
    store.SetInt("RATE_KEY", 0);
    store.Flush();
    if (AdController* ads = AdController::instance.Get()) ads->DestroyBannerAd(BannerAdTypes::BANNER);
}

// Works like the rate question: with no stored "CP_Menu" the default of 1 shows the menu, and any
// stored value other than 1 hides it.
bool AdConstants::shouldDisplayCPMenu() {
    return Engine::Current().Prefs().GetInt("CP_Menu", 1) == 1;
}

// The parameter has no name because it is not used: every package, the empty name included, gets
// the same answer. The two queries below end here, so a real lookup would need to be written only
// once.
bool AdConstants::checkPackageAppIsPresent(std::string_view) {
    return false;
}

bool AdConstants::checkPackageAppIsPresentForTesting(std::string_view package) {
    return checkPackageAppIsPresent(package);
}

// The parameter hides the static packageName inside this body, so it is the caller's package that
// is asked about and not the game's own.
bool AdConstants::IsCurrentPackageAvailable(std::string_view packageName) {
    return checkPackageAppIsPresentForTesting(packageName);
}

// The bold tag opens after the colour tag and closes before it, which keeps the two properly
// nested. The text and the colour go in unchecked and unescaped, so tags already inside the text
// stay active. The colour is turned into a string first because a literal and a string_view cannot
// be joined with a plus.
std::string AdConstants::Colorize(std::string_view text, std::string_view color, bool bold) {
    std::string out = "<color=" + std::string(color) + ">";
    if (bold) out += "<b>";
    out += text;
    if (bold) out += "</b>";
    return out + "</color>";
}

void AdConstants::EnableGC() {
    MemoryPressure::ReleaseUnusedMemory();
}

// A test that changed a switch would otherwise pass it on to the next one, as the statics live as
// long as the process.
void AdConstants::ResetForTests() {
    currentState = States::OnGameOver;
    previousRewardedAdShown = RewardedAdsShowState::None;
    isInternetAvaialble = shouldShowRateMenu = isfirstTime = isLowEndDevice = limitAds = false;
    showBannerAd = showAdaptiveBannerAd = showNativeBannerAd = showStaticAd = showInterstitialAd = showRewardedAd =
        showRewardedInterstitialAd = showAppOpenAd = true;
    sawRewarded = sawCompleteRewardedAd = isRewardedAdClosed = isInternetWorking = isInternetBeingChecked = false;
    maxTryForInternet = 3;
    curTryForInternet = 0;
    IsAdWasShowing = isUiOverNgui = false;
}

// The console reaches these as AdConstants.NAME. The operations that take a package name or several values are the
// code's only.
const TypeInfo& AdConstants::StaticType() {
    using reflection::MakeField;
    using reflection::MakeOperation;
    using Self = AdConstants;
    // Built on the first call and kept, so every caller gets a reference to the same object. The
    // fields are given as addresses of the statics, which lets the console work on the live values
    // instead of copies. The quoted names are separate from the C++ names: renaming a member does
    // not rename its entry, and a new switch stays unknown to the console until it is added here.
    static const TypeInfo info =
        TypeInfo::Make<Self>("AdConstants", {MakeField<Self>("currentState", &currentState),
                                             MakeField<Self>("previousRewardedAdShown", &previousRewardedAdShown),
                                             MakeField<Self>("packageName", &packageName),
                                             MakeField<Self>("isInternetAvaialble", &isInternetAvaialble),
                                             MakeField<Self>("shouldShowRateMenu", &shouldShowRateMenu),
                                             MakeField<Self>("isfirstTime", &isfirstTime),
                                             MakeField<Self>("isLowEndDevice", &isLowEndDevice),
                                             MakeField<Self>("limitAds", &limitAds),
                                             MakeField<Self>("showBannerAd", &showBannerAd),
                                             MakeField<Self>("showAdaptiveBannerAd", &showAdaptiveBannerAd),
                                             MakeField<Self>("showNativeBannerAd", &showNativeBannerAd),
                                             MakeField<Self>("showStaticAd", &showStaticAd),
                                             MakeField<Self>("showInterstitialAd", &showInterstitialAd),
                                             MakeField<Self>("showRewardedAd", &showRewardedAd),
                                             MakeField<Self>("showRewardedInterstitialAd", &showRewardedInterstitialAd),
                                             MakeField<Self>("showAppOpenAd", &showAppOpenAd),
                                             MakeField<Self>("sawRewarded", &sawRewarded),
                                             MakeField<Self>("sawCompleteRewardedAd", &sawCompleteRewardedAd),
                                             MakeField<Self>("isRewardedAdClosed", &isRewardedAdClosed),
                                             MakeField<Self>("isInternetWorking", &isInternetWorking),
                                             MakeField<Self>("isInternetBeingChecked", &isInternetBeingChecked),
                                             MakeField<Self>("maxTryForInternet", &maxTryForInternet),
                                             MakeField<Self>("curTryForInternet", &curTryForInternet),
                                             MakeField<Self>("IsAdWasShowing", &IsAdWasShowing),
                                             MakeField<Self>("isUiOverNgui", &isUiOverNgui),
                                             MakeOperation<Self>("GetInternetStatus", &GetInternetStatus),
                                             MakeOperation<Self>("isInternetReachable", &isInternetReachable),
                                             MakeOperation<Self>("shouldDisplayRateMenu", &shouldDisplayRateMenu),
                                             MakeOperation<Self>("userHasRatedApp", &userHasRatedApp),
                                             MakeOperation<Self>("shouldDisplayCPMenu", &shouldDisplayCPMenu),
                                             MakeOperation<Self>("EnableGC", &EnableGC)});
    return info;
}

}  // namespace carlot
