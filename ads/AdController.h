#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdEnumerations.h"
#include "ads/AdEvent.h"
#include "ads/AppOpenAd.h"
#include "ads/BannerAds.h"
#include "ads/BannerBgManager.h"
#include "ads/CrossPromoManager.h"
#include "ads/RewardHooks.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/UiText.h"

namespace carlot {

class DeviceSettingsManager;

// The game's ad layer: the one controller between the game and the ads SDK. It owns every ad object, every
// request-in-progress flag and every setting of the layer, lives from the first scene that holds it to the end of
// the run, and starts the layer: connectivity check, then the remote switches when so set, then consent-gated
// initialisation of the SDK. Game code reaches it only through the ad moments of ads/AdMoment.h.
class AdController : public Component {
    CARLOT_COMPONENT(AdController)
public:
    static Ref<AdController> instance;
    static bool isInitialized;        ///< the SDK initialisation has been started; never reset
    static std::string adtypeToShow;  ///< "Static", "Interstial" or "Rewarded"
    static std::string androidID, iosId;

    // Listener events: any component may follow the ad layer through them (video stands for the interstitial).
    static AdEvent<> reviewDialogMethod, loadNextScene, rewardedInterstitialAdLoadMethod,
        rewardedInterstitialAdLoadFailedMethod, rewardedInterstitialAdShowingMethod,
        rewardedInterstitialAdShowingFailedMethod, gaveRewardMethod, rewardedAdLoadMethod, rewardedAdLoadFailedMethod,
        rewardedAdShowingMethod, rewardedAdShowingFailedMethod, noRewardedVideoMethod, cancelRewardedAdMethod,
        crossPromotiongMethod, bannerLoadingFailedMethod, bannerLoadingSuccessfulMethod,
        adaptiveBannerLoadingFailedMethod, adaptiveBannerLoadingSuccessfulMethod, nativeBannerLoadingFailedMethod,
        nativeBannerShowMethod, staticAdLoadMethod, staticAdLoadFailedMethod, staticAdShowingMethod,
        staticAdShowingFailedMethod, staticAdClosedMethod, videoAdLoadMethod, videoAdLoadFailedMethod,
        videoAdShowingMethod, videoAdShowingFailedMethod, videoAdClosedMethod, adsLoadingUIMethod;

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

    // Banner placement (settings).
    AdPosition banner_Position = AdPosition::Bottom;
    AdSize Banner_adSize = AdSize::Banner();  ///< the size last used for the standard banner
    bool HasSmartbanner = false;
    AdPosition adaptiveBannerPosition = AdPosition::Top;
    AdSize adaptiveBanner_Adsize = AdSize::AnchoredAdaptive(AdSize::FullWidth);
    AdPosition nativebannerPosition = AdPosition::BottomLeft;
    Ref<BannerBgManager> bannerBGScript;  ///< the backdrop drawer, with showBannerBackground

    // The banner notifications (listener events above) are raised by these.
    static void BannerAdLoadingSuccessful();
    static void BannerLoadingFailed();
    static void AdaptiveBannerAdLoadingSuccessful();
    static void AdaptiveBannerLoadingFailed();
    static void NativeBannerShow();
    static void NativeBannerLoadingFailed();
    // The covers and dialogs of the ad layer's own screen (set by the scene that builds it). The two dialogs are
    // templates: each notice is a copy of its own.
    Ref<SceneObject> AdsCounterPanel;          ///< count-down before a static or interstitial ad
    Ref<SceneObject> RewardConfirmationPanel;  ///< "watch a video for cash?"
    Ref<UiText> RewardConfirmationText;        ///< the question, written by the game's offer
    Ref<SceneObject> RewardAdsCounter;         ///< loading cover before a rewarded ad
    Ref<SceneObject> internetNotAvailable, rewardedAdNotAvailable;
    Ref<CrossPromoManager> crossPromoManager;  ///< on the same object, when the game has cards to promote
    RewardHooks Rewards;                       ///< the payout on the active scene's controller, from the wiring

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
    Ref<ZeltAnalysisManager> fbhandler;               ///< the analytics reporter: game code sends its events through it
    Ref<DeviceSettingsManager> remoteDeviceSettings;  ///< copied from the "RemoteDeviceSettings" template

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
    // After `delay` seconds of real time, the device's settings mode goes to the analytics reporter.
    Sequence WaitAndLogAnalytics(float delay);

    // Full-screen formats: requests, loads and show attempts (AdControllerFullScreen.cpp).
    void RequestAndLoadStaticlAd();
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void RequestStatic() { RequestAndLoadStaticlAd(); }
    void RequestInterstitial() { RequestAndLoadInterstitialAd(); }
    void RequestRewarded() { RequestAndLoadRewardedAd(); }
    void RequestRewardedInterstitial() { RequestAndLoadRewardedInterstitialAd(); }
    void LoadAd(AdType type);
    void ShowStaticAd();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void ShowRewardedInterstitialAd();
    void ShowRewardedInterstitialAdFunc();
    bool IsStaticAdAvailable() const { return static_cast<bool>(staticAd); }
    bool IsStaticAdIsAvailable() const { return IsStaticAdAvailable(); }
    bool IsInterstitialAdAvailable() const { return static_cast<bool>(interstitialAd); }
    bool IsInterstitialAdIsAvailable() const { return IsInterstitialAdAvailable(); }
    bool IsRewardedAdAvailable() const { return rewardedAd && rewardedAd->CanShowAd(); }
    bool IsRewardedAdIsAvailable() const { return IsRewardedAdAvailable(); }
    bool IsRewardedInterstitialAdAvailable() const { return static_cast<bool>(rewardedInterstitialAd); }
    bool IsRewardedInterstitialAdIsAvailable() const { return IsRewardedInterstitialAdAvailable(); }
    void DestroyStaticAd();
    void DestroyInterstitialAd();
    void OnAdLoadingComplete();
    Sequence LoadingAds();

    // The SDK's events, on the main thread.
    void Callback_StaticAdLoaded();
    void Callback_StaticAdLoadFailed(const AdError& error);
    void Callback_StaticAdShowing();
    void Callback_StaticAdShowingFailed(const AdError& error);
    void Callback_StaticAdClosed();
    void Callback_StaticAdPaidEvent(const AdValue& value);
    void Callback_InterstitialAdLoaded();
    void Callback_InterstitialAdLoadFailed(const AdError& error);
    void Callback_InterstitialAdShowing();
    void Callback_InterstitialAdShowingFailed(const AdError& error);
    void Callback_InterstitialAdClosed();
    void Callback_InterstitialAdPaidEvent(const AdValue& value);
    void Callback_RewardedAdLoaded();
    void Callback_RewardedAdLoadFailed(const AdError& error);
    void Callback_RewardedAdShowing();
    void Callback_RewardedAdShowingFailed(const AdError& error);
    void Callback_RewardedAdClosed();
    void Callback_RewardedAdEarnedReward(const Reward& reward);
    void Callback_RewardedAdPaidEvent(const AdValue& value);
    void RewardedInterstitialAdLoadCallback(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error);
    void Callback_RewardedInterstitialAdLoaded();
    void Callback_RewardedInterstitialAdLoadFailed(const AdError& error);
    void Callback_RewardedInterstitialAdShowing();
    void Callback_RewardedInterstitialAdShowingFailed(const AdError& error);
    void Callback_RewardedInterstitialAdClosed();
    void Callback_RewardedInterstitialAdEarnedReward(const Reward& reward);
    void Callback_RewardedInterstitialAdPaidEvents(const AdValue& value);

    // Placements: what a moment of play gets shown (AdControllerPlacements.cpp).
    void ShowAd(AdType type);
    void ChangeState();
    void ShowStatic();
    void ShowInterstitial();
    void ShowRewarded();
    void ShowRewardedInterstitial();
    void CheckWhichAdToShow();
    void EnableCounterBeforeAd();
    void ShowAdAfterTheCounter();
    void ShowInterstitialAfterCounter();
    void ShowStaticAdAfterCounter();
    void ShowRewardedAdAfterCounter();
    void ShowAdsLoadingUI();
    void DestroyAdsLoadingUI();
    void PromptRateMenu(std::string ratePopUp);
    Sequence showingIOSRate(std::string ratePopUp);
    bool CanShowCrossPromotions();
    void ShowCrossPromo(bool isRewarded);

    // The rewarded flow and the listener events' raisers (AdControllerRewarded.cpp).
    void ShowRewardedAdWithOrWithoutConfirmatation(bool state);
    Sequence DecideForReward();
    void SettleReward();  ///< the reward, or none, for the rewarded ad that closed
    void GaveReward();
    void CancelRewardedAd();
    void NoReward();
    void showNoRewardedAdDialog();
    Sequence NoRewardedAdRoutine();
    void NoRewardedAdAvailable();
    void RewardUser();
    void DontRewardUser();
    void RewardedAdNotAvailable();
    Sequence ShowDialogue(Ref<SceneObject> dialogue);
    Sequence GaveRewardWithDelay();
    void DeclineRewardedAd();  ///< the confirmation's "no": the panel closes and the pending reward is dropped
    void RewardedInterstitialAdLoaded();
    void RewardedInterstitialAdLoadFailed();
    void RewardedInterstitialAdShowing();
    void RewardedInterstitialAdShowingFailed();
    void RewardedAdLoaded();
    void RewardedAdLoadFailed();
    void RewardedAdShowing();
    void RewardedAdShowingFailed();
    void StaticAdLoaded();
    void StaticAdLoadFailed();
    void StaticAdShowing();
    void StaticAdShowingFailed();
    void StaticAdClosed();
    void VideoAdLoaded();
    void VideoAdLoadFailed();
    void VideoAdShowing();
    void VideoAdShowingFailed();
    void VideoAdClosed();
    void LoadNextSceneMethod();

    // The game's analytics events go through here: never throws, and a fault of the reporter is logged.
    void SendEvent(std::string_view name);
    void CustomAnalyticsEvent(std::string text) { SendEvent(text); }

    // The remote switches (AdControllerRemoteConfig.cpp).
    void FetchRemoteConfig();
    void FetchDataAsync();
    void FetchComplete(const RemoteFetchTask& task);
    void FetchKeysFromRemoteConfig();
    void RemoteConfigSuccess();
    std::string getJsonRemoteConfigValue();
    // A remote switch at the moment of the action: false for a key never fetched, or with no ad layer running.
    static bool GetRemoteBool(std::string_view key);
    // A remote number: `fallback` for a key never fetched, with no ad layer running, or not a number.
    static double GetRemoteNumber(std::string_view key, double fallback);

    // Static, interstitial and app-open ads keep "FullScreen_MinIntervalSeconds" of play (game time: a pause does
    // not count) after the last full-screen ad closed; the rewarded ads the player asks for are never held back.
    static constexpr double kDefaultFullScreenInterval = 180;
    void FullScreenAdClosed();
    bool HeldBackByInterval();  ///< true, with a line in the log, when an ad now would come too soon

    // The device, memory and focus. On a desktop the window loses and gets the focus at every switch of windows,
    // often twice in a row: the app-open ad a return offers waits until the game has kept the focus this long, so
    // it never comes up over a window that has lost it again and takes no keys.
    static constexpr double kFocusHeldSeconds = 0.5;  ///< real time
    void OnLowMemory();
    void OnFrame() override;
    void OnFocusChanged(bool focused) override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void LimitDevice();
    void unLimitDevice();
    void LowDeviceCheck();
    void TimeScaleValue(float val);
    bool CanShowLogs();
    static std::string GetAndroidAppId();
    static std::string GetIOSAppId();
    AdRequest CreateAdRequest();

    // Banners. The game shows the standard one (behind "Banner_Ad_Active") and the native one (behind
    // "BigBanner_Ad_Active") and hides them; the others are hooks for other components.
    void ShowBannerAd();
    void showNativeBannerAd();
    void HideBannerAd();
    void hideNativeBannerAd();
    void ShowBannerAd(BannerAdTypes kind);
    void HideBannerAd(BannerAdTypes kind);
    void DestroyBannerAd(BannerAdTypes kind);
    void ShowBanner();
    void ShowAdaptivebanner();
    void ShowAdaptiveBannerAd();
    void ShowNativebanner();
    void Hidebanner();
    void HideAdaptivebanner();
    void HideAdaptiveBannerAd();
    void HideNativebanner();
    void DestroyBanner();
    void DestroyAdatvebanner();
    void DestroyNativebanner();
    bool IsBannerAdAvailable() const { return bannerView != nullptr; }
    bool IsSdkBannerAvailable() const { return bannerView != nullptr; }
    bool IsAdaptiveBannerAdAvailable() const { return adaptiveBannerView != nullptr; }
    bool IsSdkAdaptiveBannerAvailable() const { return adaptiveBannerView != nullptr; }
    bool IsNativeBannerAdAvailable() const { return nativeBannerView != nullptr; }
    bool IsSdkNativeBannerAvailable() const { return nativeBannerView != nullptr; }
    void HideSdkBannerAd();
    void HideSdkAdaptiveBannerAd();
    void HideSdkNativeAd();
    void DestroySdkBannerAd();
    void DestroySdkAdaptiveAd();
    void DestroySdkNativeAd();
    void RequestBannerAd();
    void RequestAdaptiveBannerAd();
    void RequestNativeBannerAd();
    BannerAds& Banners() { return m_banners.For(*this); }

    // The app-open ad.
    void RequestAppOpenAtStartOfGame();
    void RequestAndLoadOpenAd();
    void ShowAdIfAvailable();
    void ShowAppOpenAdAtFirstTimeIfAvailable();
    bool IsAdAvailable() const { return openAd != nullptr; }
    AppOpenAd& OpenAds() { return m_appOpen.For(*this); }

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
    void GatedLine(std::string_view text);  ///< only with showLogs
    // The SDK raises its events on a thread of its own: each is taken over to the main thread, and dropped when
    // the controller has gone by then.
    std::function<void()> OnMain(std::function<void(AdController&)> work);
    template <class Arg>
    std::function<void(const Arg&)> OnMainWith(void (AdController::*handler)(const Arg&));
    void Subscribe(FullScreenAd& ad, AdType type);
    bool RequestGuard(const std::string& unitId, bool permission, bool outstanding) const;
    bool Deferred(AdType type, bool blocked);
    void Remember(AdType type);
    bool Forget(AdType type);
    void RunDeferredStaticAndInterstitial();
    void RunDeferredRewarded();
    void ShowRewardedKind(bool interstitialKind);
    void ShowLoadedAd(std::shared_ptr<FullScreenAd>& ad, bool& outstanding, const char* what);
    int NextGeneration(AdType type);
    void ReportRemoteConfigStatus(std::string_view eventName);
    void ReportRemoteConfigDeviceStatus(std::string_view eventName);

    std::uint64_t m_lowMemoryHandler = 0;   ///< registered with the low-memory warning while non-zero
    std::optional<double> m_openAdOfferAt;  ///< real time the app-open ad of a return is offered, while focused
    BannerAds m_banners;
    AppOpenAd m_appOpen;
    std::vector<std::uint64_t> m_ownSubscriptions;  ///< the controller's own listeners, while it is enabled
    int m_generation[4] = {0, 0, 0, 0};             ///< a load answering an older request of its format is dropped
    SequenceId m_noRewardRoutine = 0;
    SequenceId m_gaveRewardWithDelay = 0;
    std::optional<double> m_lastFullScreenClosed;  ///< game time; none before the first full-screen ad closed
};

}  // namespace carlot
