#pragma once

#include <string>
#include <string_view>

#include "ads/AdEnumerations.h"

namespace carlot {

struct TypeInfo;

// The switches and the connectivity state that several parts of the ad layer read. Every field lives for the whole
// run; the values below are those a run starts with.
class AdConstants {
public:
    AdConstants() = delete;
    AdConstants(const AdConstants&) = delete;

    static States currentState;
    static RewardedAdsShowState previousRewardedAdShown;
    static std::string packageName;
    static bool isInternetAvaialble;  ///< the last connectivity check reached a test address
    static bool shouldShowRateMenu;
    static bool isfirstTime;
    static bool isLowEndDevice;
    static bool limitAds;
    static bool showBannerAd, showAdaptiveBannerAd, showNativeBannerAd, showStaticAd, showInterstitialAd,
        showRewardedAd, showRewardedInterstitialAd, showAppOpenAd;
    static bool sawRewarded;
    static bool sawCompleteRewardedAd;
    static bool isRewardedAdClosed;
    static bool isInternetWorking;
    static bool isInternetBeingChecked;  ///< a connectivity check is running
    static int maxTryForInternet;
    static int curTryForInternet;
    static bool IsAdWasShowing;
    static bool isUiOverNgui;

    // Connectivity: the last check, and the machine's own way out to a network now (the last check's answer,
    // when the run configures the check's addresses).
    static bool GetInternetStatus();
    static bool isInternetReachable();

    // The rate prompt and the cross-promotion menu, as the store remembers them.
    static bool shouldDisplayRateMenu();
    static void userHasRatedApp();
    static bool shouldDisplayCPMenu();

    // Installed packages: a desktop has no package manager the game may ask, so no promoted game is ever found.
    static bool checkPackageAppIsPresent(std::string_view package);
    static bool checkPackageAppIsPresentForTesting(std::string_view package);
    static bool IsCurrentPackageAvailable(std::string_view packageName);

    static std::string Colorize(std::string_view text, std::string_view color, bool bold);
    static void EnableGC();

    // The state a run starts with, for tests.
    static void ResetForTests();

    static const TypeInfo& StaticType();  ///< the console's view of the fields and operations above
};

}  // namespace carlot
