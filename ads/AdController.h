#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdEnumerations.h"
#include "platform/core/Reflection.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/RemoteConfig.h"

namespace carlot {

// The game's ad layer: the one controller between the game and the ads SDK. It owns every ad object, every
// request-in-progress flag and every setting of the layer, lives from the first scene that holds it to the end of
// the run, and starts the layer: connectivity check, then the remote switches when so set, then consent-gated
// initialisation of the SDK. Game code calls it only when AdController::instance is live.
class AdController : public Component {
    CARLOT_COMPONENT(AdController)
public:
    static Ref<AdController> instance;
    static bool isInitialized;        ///< the SDK initialisation has been started; never reset
    static std::string adtypeToShow;  ///< "Static", "Interstial" or "Rewarded"
    static std::string androidID, iosId;

    // Ad unit ids and test devices (settings). Every request uses the Android ids, on every platform.
    std::string ANDROID_AppID, ANDROID_Banner, ANDROID_NativeBanner, ANDROID_Static, ANDROID_Interstitial,
        ANDROID_Rewarded, ANDROID_Rewarded_Interstitial, ANDROID_OPEN_ADS;
    std::string IOS_AppID, IOS_Banner, IOS_NativeBanner, IOS_Static, IOS_Interstitial, IOS_Rewarded,
        IOS_Rewarded_Interstitial, IOS_OPEN_ADS;
    std::string android_TestingDeviceId, ios_TestingDeviceId;

    // Behaviour settings.
    bool showLogs = true;
    bool sendAdPaidEvents = false;
    bool showAdsOnBecomeActive = true;
    bool Active_DontdestroyOnLoad = true;
    float delayForGaveReward = 0.25f;  ///< seconds of real time
    float delayForNoReward = 0.25f;    ///< seconds of real time
    RewardsMethod rewardMethod = RewardsMethod::Update;
    bool showCrossPromotions = false;
    bool showBannerBackground = false;
    bool useRemoteConfig = false;
    std::string remoteConfigJsonVariablsName;  ///< contains the remote key that carries the device-settings text
    std::string jsonDefaultValue;              ///< the device-settings text: built in until a fetch replaces it
    bool showAndroidIds = false, showIOSIds = false, showTestingSettings = false, showBannerSettings = false,
         showRewardedAdsSettings = false;

    // Run-time state.
    bool canShowAds = false;
    bool isFirstAdsFlowdone = false;
    bool isStaticAdBeingRequested = false, isInterstitialAdBeingRequested = false, isRewardedAdBeingRequested = false,
         isRewardedInterstitialAdBeingRequested = false, isOpenAdBeingRequested = false,
         isBannerAdBeingRequested = false, isAdaptiveBannerBeingRequested = false,
         isNativeBannerAdBeingRequested = false;
    bool isStaticAdLoaded = false, isInterstitialLoaded = false, isRewardedAdLoaded = false,
         isRewardedInterstitialLoaded = false;
    bool checkInternetDuringGame = false;
    std::vector<AdType> methodstobeloaded;
    int staticAdCount = 1;
    AdType cur_AdType = AdType::STATIC;
    std::string RewardedAdTypeToShow;
    DeviceSetting deviceSettingMode = DeviceSetting::NONE;
    std::string deviceModel, deviceGraphicsMemory;

    // The SDK's ad objects, each the controller's alone: destroyed before its replacement is made.
    std::shared_ptr<carlot::BannerView> bannerView, adaptiveBannerView, nativeBannerView;
    std::shared_ptr<FullScreenAd> staticAd, interstitialAd, rewardedAd, rewardedInterstitialAd, openAd;

    // The remote switches: every pair the service held after the last successful fetch.
    RemoteValues fetchValue;
    static std::vector<std::function<void(const RemoteValues&)>> onRemoteConfigSuccess;

    // Start-up.
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnInternetProcessComplete(ZeltInternetAvailability::ConnectionResult connectionResult);
    void CheckMyInternet();
    void OnInternetResponse(ZeltInternetAvailability::ConnectionResult available);
    void InitializeAds();
    void HandleInitCompleteAction(const InitializationStatus& initstatus);
    void LoadAds();

    // The remote switches (AdControllerRemoteConfig.cpp, with the analytics).
    void FetchRemoteConfig();
    void FetchDataAsync();
    void FetchComplete(const RemoteFetchTask& task);
    void FetchKeysFromRemoteConfig();
    void RemoteConfigSuccess();
    std::string getJsonRemoteConfigValue();
    // A remote switch at the moment of the action: false for a key never fetched, or with no ad layer running.
    static bool GetRemoteBool(std::string_view key);

    // The device, memory and focus.
    void OnLowMemory();
    void OnFrame() override;
    void OnFocusChanged(bool focused) override;
    void OnDestroyed() override;
    void LimitDevice();
    void unLimitDevice();
    void LowDeviceCheck();
    void TimeScaleValue(float val);
    bool CanShowLogs();
    static std::string GetAndroidAppId();
    static std::string GetIOSAppId();
    AdRequest CreateAdRequest();

    // Flag queries and setters, for other components.
    bool IsBannerAdBeingRequested() const { return isBannerAdBeingRequested; }
    void IsBannerAdBeingRequested(bool value) { isBannerAdBeingRequested = value; }
    bool IsAdaptiveBannerBeingRequested() const { return isAdaptiveBannerBeingRequested; }
    void IsAdaptiveBannerBeingRequested(bool value) { isAdaptiveBannerBeingRequested = value; }
    bool IsNativeBannerAdBeingRequested() const { return isNativeBannerAdBeingRequested; }
    void IsNativeBannerAdBeingRequested(bool value) { isNativeBannerAdBeingRequested = value; }
    bool IsStaticAdBeingRequested() const { return isStaticAdBeingRequested; }
    void IsStaticAdBeingRequested(bool value) { isStaticAdBeingRequested = value; }
    bool IsInterstitialAdBeingRequested() const { return isInterstitialAdBeingRequested; }
    void IsInterstitialAdBeingRequested(bool value) { isInterstitialAdBeingRequested = value; }
    bool IsRewardedAdBeingRequested() const { return isRewardedAdBeingRequested; }
    void IsRewardedAdBeingRequested(bool value) { isRewardedAdBeingRequested = value; }
    bool IsRewardedInterstitialAdBeingRequested() const { return isRewardedInterstitialAdBeingRequested; }
    void IsRewardedInterstitialAdBeingRequested(bool value) { isRewardedInterstitialAdBeingRequested = value; }
    bool IsOpenAdBeingRequested() const { return isOpenAdBeingRequested; }
    void IsOpenAdBeingRequested(bool value) { isOpenAdBeingRequested = value; }
    bool CheckInternetDuringGame() const { return checkInternetDuringGame; }
    void CheckInternetDuringGame(bool value) { checkInternetDuringGame = value; }
    bool IsStaticAdLoaded() const { return isStaticAdLoaded; }
    void IsStaticAdLoaded(bool value) { isStaticAdLoaded = value; }
    bool IsInterstitialLoaded() const { return isInterstitialLoaded; }
    void IsInterstitialLoaded(bool value) { isInterstitialLoaded = value; }
    bool IsRewardedAdLoaded() const { return isRewardedAdLoaded; }
    void IsRewardedAdLoaded(bool value) { isRewardedAdLoaded = value; }
    bool IsRewardedInterstitialLoaded() const { return isRewardedInterstitialLoaded; }
    void IsRewardedInterstitialLoaded(bool value) { isRewardedInterstitialLoaded = value; }
    std::shared_ptr<carlot::BannerView> BannerView() const { return bannerView; }
    void BannerView(std::shared_ptr<carlot::BannerView> value) { bannerView = std::move(value); }

    // The run's SDK and remote configuration, as the engine holds them.
    AdsSdk& Sdk();
    RemoteConfig& Remote();

    static void ResetForTests();  ///< the statics as a run starts with them

private:
    void LogLine(std::string_view text);
    void ReportRemoteConfigStatus(std::string_view eventName);
    void ReportRemoteConfigDeviceStatus(std::string_view eventName);

    std::uint64_t m_lowMemoryHandler = 0;  ///< registered with the low-memory warning while non-zero
};

}  // namespace carlot
