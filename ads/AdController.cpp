#include "ads/AdController.h"

#include "ads/AdConstants.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/Network.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Singleton.h"
#include "platform/services/Ads.h"
#include "platform/services/MemoryPressure.h"
#include "platform/ui/ScreenBanners.h"

namespace carlot {

using ZeltInternetAvailability::ConnectionResult;

// Empty until OnCreated claims it, so callers have to test it before use.
Ref<AdController> AdController::instance;
bool AdController::isInitialized = false;
// The spelling is part of the value: a comparison with the correctly spelled word would not match.
std::string AdController::adtypeToShow = "Interstial";
std::string AdController::androidID;
std::string AdController::iosId;
// Plain callbacks without a handle for removal: one that refers to a component has to check for
// itself that the component still lives.
std::vector<std::function<void(const RemoteValues&)>> AdController::onRemoteConfigSuccess;
// These events belong to no controller, so a listener stays registered until it is removed or the
// event is cleared. An event added here also has to be added to the list in ResetForTests.
AdEvent<> AdController::reviewDialogMethod, AdController::loadNextScene, AdController::rewardedInterstitialAdLoadMethod,
    AdController::rewardedInterstitialAdLoadFailedMethod, AdController::rewardedInterstitialAdShowingMethod,
    AdController::rewardedInterstitialAdShowingFailedMethod, AdController::gaveRewardMethod,
    AdController::rewardedAdLoadMethod, AdController::rewardedAdLoadFailedMethod, AdController::rewardedAdShowingMethod,
    AdController::rewardedAdShowingFailedMethod, AdController::noRewardedVideoMethod,
    AdController::cancelRewardedAdMethod, AdController::crossPromotiongMethod, AdController::bannerLoadingFailedMethod,
    AdController::bannerLoadingSuccessfulMethod, AdController::adaptiveBannerLoadingFailedMethod,
    AdController::adaptiveBannerLoadingSuccessfulMethod, AdController::nativeBannerLoadingFailedMethod,
    AdController::nativeBannerShowMethod, AdController::staticAdLoadMethod, AdController::staticAdLoadFailedMethod,
    AdController::staticAdShowingMethod, AdController::staticAdShowingFailedMethod, AdController::staticAdClosedMethod,
    AdController::videoAdLoadMethod, AdController::videoAdLoadFailedMethod, AdController::videoAdShowingMethod,
    AdController::videoAdShowingFailedMethod, AdController::videoAdClosedMethod, AdController::adsLoadingUIMethod;

// The members are listed by hand, so a new field or operation has to be added here to be
// reflected. ShowBannerAd and HideBannerAd are overloaded, and a bare name could not tell the
// versions apart; ShowBanner and Hidebanner are listed and do the same work for the standard
// banner.
CARLOT_REFLECT(
    AdController, FIELD(instance), FIELD(isInitialized), FIELD(adtypeToShow), FIELD(androidID), FIELD(iosId),
    FIELD(ANDROID_AppID), FIELD(ANDROID_Banner), FIELD(ANDROID_NativeBanner), FIELD(ANDROID_Static),
    FIELD(ANDROID_Interstitial), FIELD(ANDROID_Rewarded), FIELD(ANDROID_Rewarded_Interstitial), FIELD(ANDROID_OPEN_ADS),
    FIELD(IOS_AppID), FIELD(IOS_Banner), FIELD(IOS_NativeBanner), FIELD(IOS_Static), FIELD(IOS_Interstitial),
    FIELD(IOS_Rewarded), FIELD(IOS_Rewarded_Interstitial), FIELD(IOS_OPEN_ADS), FIELD(android_TestingDeviceId),
    FIELD(ios_TestingDeviceId), FIELD(showLogs), FIELD(sendAdPaidEvents), FIELD(showAdsOnBecomeActive),
    FIELD(Active_DontdestroyOnLoad), FIELD(delayForGaveReward), FIELD(delayForNoReward), FIELD(rewardMethod),
    FIELD(showCrossPromotions), FIELD(showBannerBackground), FIELD(useRemoteConfig),
    FIELD(remoteConfigJsonVariablsName), FIELD(jsonDefaultValue), FIELD(showAndroidIds), FIELD(showIOSIds),
    FIELD(showTestingSettings), FIELD(showBannerSettings), FIELD(showRewardedAdsSettings), FIELD(canShowAds),
    FIELD(isFirstAdsFlowdone), FIELD(isStaticAdBeingRequested), FIELD(isInterstitialAdBeingRequested),
    FIELD(isRewardedAdBeingRequested), FIELD(isRewardedInterstitialAdBeingRequested), FIELD(isOpenAdBeingRequested),
    FIELD(isBannerAdBeingRequested), FIELD(isAdaptiveBannerBeingRequested), FIELD(isNativeBannerAdBeingRequested),
    FIELD(isStaticAdLoaded), FIELD(isInterstitialLoaded), FIELD(isRewardedAdLoaded),
    FIELD(isRewardedInterstitialLoaded), FIELD(checkInternetDuringGame), FIELD(staticAdCount), FIELD(cur_AdType),
    FIELD(RewardedAdTypeToShow), FIELD(deviceSettingMode), FIELD(deviceModel), FIELD(deviceGraphicsMemory),
    FIELD(fetchValue), FIELD(AdsCounterPanel), FIELD(RewardConfirmationPanel), FIELD(RewardConfirmationText),
    FIELD(RewardAdsCounter), FIELD(internetNotAvailable), FIELD(rewardedAdNotAvailable), OP(CheckMyInternet),
    OP(InitializeAds), OP(LoadAds), OP(FetchRemoteConfig), OP(FetchKeysFromRemoteConfig), OP(RemoteConfigSuccess),
    OP(OnLowMemory), OP(LimitDevice), OP(unLimitDevice), OP(LowDeviceCheck), OP(TimeScaleValue), OP(RequestStatic),
    OP(RequestInterstitial), OP(RequestRewarded), OP(RequestRewardedInterstitial), OP(LoadAd), OP(ShowStaticAd),
    OP(ShowInterstitialAd), OP(ShowRewardedAd), OP(ShowRewardedInterstitialAd), OP(ShowRewardedInterstitialAdFunc),
    OP(DestroyStaticAd), OP(DestroyInterstitialAd), OP(OnAdLoadingComplete), OP(ShowAd), OP(ChangeState),
    OP(ShowStatic), OP(ShowInterstitial), OP(ShowRewarded), OP(ShowRewardedInterstitial), OP(CheckWhichAdToShow),
    OP(EnableCounterBeforeAd), OP(ShowAdAfterTheCounter), OP(ShowInterstitialAfterCounter),
    OP(ShowStaticAdAfterCounter), OP(ShowRewardedAdAfterCounter), OP(ShowAdsLoadingUI), OP(DestroyAdsLoadingUI),
    OP(PromptRateMenu), OP(ShowCrossPromo), OP(ShowRewardedAdWithOrWithoutConfirmatation), OP(DeclineRewardedAd),
    OP(GaveReward), OP(CancelRewardedAd), OP(NoReward), OP(showNoRewardedAdDialog), OP(NoRewardedAdAvailable),
    OP(RewardUser), OP(DontRewardUser), OP(RewardedAdNotAvailable), OP(CustomAnalyticsEvent),

    FIELD(banner_Position), FIELD(HasSmartbanner), FIELD(adaptiveBannerPosition), FIELD(nativebannerPosition),
    FIELD(bannerBGScript), OP(showNativeBannerAd), OP(hideNativeBannerAd), OP(ShowBanner), OP(ShowAdaptivebanner),
    OP(ShowAdaptiveBannerAd), OP(ShowNativebanner), OP(Hidebanner), OP(HideAdaptivebanner), OP(HideAdaptiveBannerAd),
    OP(HideNativebanner), OP(DestroyBanner), OP(DestroyAdatvebanner), OP(DestroyNativebanner), OP(HideSdkBannerAd),
    OP(HideSdkAdaptiveBannerAd), OP(HideSdkNativeAd), OP(DestroySdkBannerAd), OP(DestroySdkAdaptiveAd),
    OP(DestroySdkNativeAd), OP(RequestBannerAd), OP(RequestAdaptiveBannerAd), OP(RequestNativeBannerAd),
    OP(RequestAppOpenAtStartOfGame), OP(RequestAndLoadOpenAd), OP(ShowAdIfAvailable),
    OP(ShowAppOpenAdAtFirstTimeIfAvailable), FIELD(fbhandler));

// Creation: the first controller of the run is the one; a later one's object goes at the end of the frame.
void AdController::OnCreated() {
    // This is the usual case when a scene with its own controller loads while an earlier one has
    // survived. Returning here leaves the surplus controller without a profile or backdrop, and
    // the instance untouched.
    if (instance && instance.Get() != this) {
        GetScene().Destroy(Owner());
        return;
    }
    // The claim has to be made before the later hooks run: OnEnabled, OnFirstFrame and OnFrame do
    // their work only for the controller that the instance names.
    instance = SelfAs<AdController>();
    crossPromoManager = Owner().GetRef<CrossPromoManager>();
    // The banner backdrop and the device profile join the controller's object, with the formats that use them.
    if (showBannerBackground) {
        // A drawer already on the object is reused, so that the backdrops are not drawn by two of
        // them.
        bannerBGScript = Owner().Get<BannerBgManager>() ? Owner().Get<BannerBgManager>()->SelfAs<BannerBgManager>()
                                                        : Owner().Add<BannerBgManager>().SelfAs<BannerBgManager>();
    }
    // The copy is made under the controller's own object, so the profile goes where the controller
    // goes. Without the template the reference stays empty; InitializeAds then reports it and
    // carries on.
    if (const SceneObject* original = GetScene().FindTemplate("RemoteDeviceSettings")) {
        SceneObject& copy = GetScene().Instantiate(*original, Owner().Position(), Owner().Rotation(), &Owner());
        if (auto* manager = copy.Get<DeviceSettingsManager>())
            remoteDeviceSettings = manager->SelfAs<DeviceSettingsManager>();
    }
    // Without this the controller ends with its scene, and the next scene's controller takes its
    // place.
    if (Active_DontdestroyOnLoad) Owner().SurviveLoads();
}

// The screen never sleeps while the game runs: the desktop window keeps the screen saver off itself.
void AdController::OnFirstFrame() {
    // A surplus controller may still reach its first frame before it is removed; this keeps it
    // from starting a second connectivity check.
    if (instance.Get() != this || Owner().DestroyRequested()) return;
    // The check may answer after the controller has gone. The Ref then yields null and the answer
    // is ignored, where a captured "this" would dangle.
    ZeltInternetAvailability::Network::IsAvailable([self = SelfAs<AdController>()](ConnectionResult result) {
        if (auto* controller = self.Get()) controller->OnInternetProcessComplete(result);
    });
}

// Start-up goes on whatever the result, which is used only for the log. Whether ads can be
// initialised is decided later, in InitializeAds, from AdConstants::GetInternetStatus.
void AdController::OnInternetProcessComplete(ConnectionResult connectionResult) {
    LogLine(connectionResult == ConnectionResult::Working ? "------Internet Available------"
                                                          : "------No Internet Available------");
    // Copies the stored flag and not the argument, so it relies on the check having stored its
    // result before calling back.
    AdConstants::shouldShowRateMenu = AdConstants::isInternetAvaialble;
    // The engine's dispatcher exists for the whole run: nothing to create before anything posts to it.
    if (useRemoteConfig)
        FetchRemoteConfig();
    else
        InitializeAds();
}

// A check on demand: its answer is only logged and does not start the ads again, unlike the one in
// OnFirstFrame.
void AdController::CheckMyInternet() {
    ZeltInternetAvailability::Network::IsAvailable([self = SelfAs<AdController>()](ConnectionResult result) {
        if (auto* controller = self.Get()) controller->OnInternetResponse(result);
    });
}

void AdController::OnInternetResponse(ConnectionResult available) {
    LogLine(available == ConnectionResult::Working ? "Internet Available" : "Internet Not Available");
}

// May be called several times, but does its work once. If consent is required, the first call
// leaves before isInitialized is set; the call after the form passes both tests, and a third one
// stops at the second test. Setting the flag before the consent test would block that second call
// for good.
void AdController::InitializeAds() {
    AdsSdk& sdk = Sdk();
    if (sdk.GetConsentStatus() == ConsentStatus::Required) return;  // the consent script calls again after the form
    if (isInitialized) return;
    // Set before the SDK has answered, so that a call made while it is still starting does not
    // start it twice.
    isInitialized = true;
    // The profile is applied before any ad is requested, since it may forbid formats. It gets
    // jsonDefaultValue as it stands now, so a fetched text counts only if it was stored before
    // this point.
    if (auto* profile = remoteDeviceSettings.Get())
        profile->GetJson(jsonDefaultValue);
    else
        Logger().Error(
            "The ad controller has no device settings (no \"RemoteDeviceSettings\" template in the scene): "
            "every ad format stays allowed on this machine");
    // Zero means not registered. The test keeps the controller from being registered twice with
    // the low-memory warning.
    if (!m_lowMemoryHandler)
        m_lowMemoryHandler = GetEngine().Service<MemoryPressure>().Register([self = SelfAs<AdController>()] {
            if (auto* controller = self.Get()) controller->OnLowMemory();
        });
    // Placed before the connectivity test, so the step is taken with or without a network.
    LoadNextSceneMethod();
    // Offline, the SDK is neither configured nor started. The first flow is marked as done and
    // showing is allowed right here, and LoadAds runs without waiting for an SDK answer; no
    // app-open ad is requested on this path.
    if (!AdConstants::GetInternetStatus()) {
        LogLine("------ ADS INITIALIZING FAILED -------");
        isFirstAdsFlowdone = true;
        canShowAds = true;
        LoadAds();
        return;
    }
    const std::vector<std::string> testDeviceIds = {"SIMULATOR", android_TestingDeviceId};
    sdk.SetPartnerConsent("MediationPartner1.UserHasConsented", true);
    sdk.SetPartnerConsent("MediationPartner2.DataProtectionConsent", true);
    RequestConfiguration configuration;
    configuration.ChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    configuration.TestDeviceIds = testDeviceIds;
    // Handed over before Initialize, so that the SDK already has the test devices and the
    // treatment tag when it starts.
    sdk.SetRequestConfiguration(configuration);
    // The SDK answers on a thread of its own.
    sdk.Initialize(
        [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>()](const InitializationStatus& status) {
            // Only the dispatcher is touched on the SDK's thread. The status is copied into the
            // task, because the reference may not outlive the callback, and the controller is
            // looked up only once the task runs on the main thread.
            dispatcher.Post([self, status] {
                if (auto* controller = self.Get()) controller->HandleInitCompleteAction(status);
            });
        });
}

void AdController::HandleInitCompleteAction(const InitializationStatus& initstatus) {
    for (const auto& [name, status] : initstatus.AdapterStatusMap) {
        if (status.InitializationState == AdapterState::NotReady)
            LogLine("------ Adapter: " + name + " not ready. ------");
        else
            LogLine("------ Adapter: " + name + " is initialized. ------");
    }
    LogLine("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------");
    LoadAds();
    RequestAppOpenAtStartOfGame();
    // The banners the scene showed while the player was still to answer the consent question come now, not at the
    // next pause or scene.
    Banners().RequestWantedBanners();
}

// Starts two independent sequences, so loading does not wait for the ten seconds of the analytics
// report. It is reached from the offline path of InitializeAds and from HandleInitCompleteAction.
void AdController::LoadAds() {
    StartSequence(WaitAndLogAnalytics(10));
    StartSequence(LoadingAds());
}

// Lowers the settings first and frees memory afterwards, so that whatever the lower settings let
// go can be reclaimed in the same step.
void AdController::OnLowMemory() {
    deviceSettingMode = DeviceSetting::TrimMemory;
    LogLine("---------Device is on Low Memory Settings---------");
    if (auto* profile = remoteDeviceSettings.Get()) profile->ApplyLowMemorySettings();
    AdConstants::EnableGC();
    MemoryPressure::ReleaseUnusedMemory();
    // This normally runs inside the handler that it removes, called from Poll in OnFrame. A direct
    // call before InitializeAds finds zero here and removes nothing, so the warning can still be
    // registered later.
    if (m_lowMemoryHandler) GetEngine().Service<MemoryPressure>().Unregister(m_lowMemoryHandler);
    // Stays non-zero: the warning is registered once, in InitializeAds, and heard at most once a run.
}

// The banners on screen are put out anew each frame, with their backdrops behind them.
void AdController::OnFrame() {
    if (m_lowMemoryHandler) GetEngine().Service<MemoryPressure>().Poll();
    if (instance.Get() != this) return;
    if (m_openAdOfferAt && Clock().RealTime >= *m_openAdOfferAt) {
        m_openAdOfferAt.reset();
        ShowAd(AdType::OPEN_AD);
    }
    auto& screen = GetEngine().Service<ScreenBanners>();
    screen.Clear();
    if (auto* drawer = bannerBGScript.Get()) drawer->DrawPass();
    Banners().Publish(screen);
    // The second path of the reward, by its flag: nothing in the game sets the flag, so it stays quiet.
    if (rewardMethod == RewardsMethod::Update && AdConstants::isRewardedAdClosed) SettleReward();
}

void AdController::OnFocusChanged(bool focused) {
    if (!focused) {
        LogLine("=============== GAME PAUSED ===================");
        m_openAdOfferAt.reset();  // gone again before the offer: no ad over a window the player has left
        return;
    }
    LogLine("=============== GAME UNPAUSED ===================");
    if (rewardMethod == RewardsMethod::OnApplicationPause && AdConstants::isRewardedAdClosed)
        StartSequence(DecideForReward());
    if (GetRemoteBool("AppOpen_Ad_Active")) m_openAdOfferAt = Clock().RealTime + kFocusHeldSeconds;
}

// The controller's own listeners, for as long as it is enabled.
void AdController::OnEnabled() {
    // The second test stops a repeated enable from subscribing twice, which would, for example,
    // handle one reward event two times.
    if (instance.Get() != this || !m_ownSubscriptions.empty()) return;
    auto self = SelfAs<AdController>();
    // The order matters: OnDisabled matches these numbers to their events by position, so entries
    // have to be added, moved or removed in both places.
    m_ownSubscriptions = {
        adsLoadingUIMethod.Add([self] {
            if (auto* c = self.Get()) c->OnAdLoadingComplete();
        }),
        gaveRewardMethod.Add([self] {
            if (auto* c = self.Get()) c->RewardUser();
        }),
        cancelRewardedAdMethod.Add([self] {
            if (auto* c = self.Get()) c->DontRewardUser();
        }),
        noRewardedVideoMethod.Add([self] {
            if (auto* c = self.Get()) c->RewardedAdNotAvailable();
        }),
    };
}

void AdController::OnDisabled() {
    // Anything other than the full set means that nothing is subscribed, as for a surplus
    // controller or after an earlier call. This makes the repeated call from OnDestroyed harmless.
    // A fifth listener would need this number changed as well, or none of them would be removed.
    if (m_ownSubscriptions.size() != 4) return;
    adsLoadingUIMethod.Remove(m_ownSubscriptions[0]);
    gaveRewardMethod.Remove(m_ownSubscriptions[1]);
    cancelRewardedAdMethod.Remove(m_ownSubscriptions[2]);
    noRewardedVideoMethod.Remove(m_ownSubscriptions[3]);
    // The empty list is what allows the next OnEnabled to subscribe again.
    m_ownSubscriptions.clear();
}

void AdController::OnDestroyed() {
    OnDisabled();
    // Only the controller in charge clears the screen, so removing a surplus one does not wipe the
    // banners of the one that stays. Both services are looked up with a null test, because at
    // shutdown they may be gone before the controller.
    if (instance.Get() == this)
        if (auto* screen = GetEngine().FindService<ScreenBanners>()) screen->Clear();
    // After a low-memory warning the number is still set although it has been unregistered, so the
    // same number may be handed in a second time here.
    if (m_lowMemoryHandler)
        if (auto* pressure = GetEngine().FindService<MemoryPressure>()) pressure->Unregister(m_lowMemoryHandler);
}

// Only sets the flag: ads already loaded or on screen are not touched here.
void AdController::LimitDevice() {
    AdConstants::limitAds = true;
}
void AdController::unLimitDevice() {
    AdConstants::limitAds = false;
}

// Examines nothing about the device itself: it fetches the remote values again, and does nothing
// when remote configuration is off.
void AdController::LowDeviceCheck() {
    if (useRemoteConfig) FetchRemoteConfig();
}

// The value is passed on without a range check. Zero halts scaled game time, while the reward
// delays of this class are counted in real time.
void AdController::TimeScaleValue(float val) {
    GetEngine().Clock().TimeScale = val;
}

bool AdController::CanShowLogs() {
    return showLogs;
}

// Returns the static text and not the controller's ANDROID_AppID setting, so it can be called with
// no controller alive.
std::string AdController::GetAndroidAppId() {
    return androidID;
}
std::string AdController::GetIOSAppId() {
    return iosId;
}

// The game's own entry asks the remote switch first; if the key is off or was never fetched, the
// call does nothing.
void AdController::ShowBannerAd() {
    if (GetRemoteBool("Banner_Ad_Active")) ShowBannerAd(BannerAdTypes::BANNER);
}
void AdController::showNativeBannerAd() {
    if (GetRemoteBool("BigBanner_Ad_Active")) ShowBannerAd(BannerAdTypes::NATIVE);
}
// Hiding asks no switch, so a banner shown earlier can still be taken down after its switch has
// been turned off.
void AdController::HideBannerAd() {
    HideBannerAd(BannerAdTypes::BANNER);
}
void AdController::hideNativeBannerAd() {
    HideBannerAd(BannerAdTypes::NATIVE);
}
// The three overloads that take a kind are the common way to the banner helper. They test no
// remote switch themselves.
void AdController::ShowBannerAd(BannerAdTypes kind) {
    Banners().ShowBannerAd(kind);
}
void AdController::HideBannerAd(BannerAdTypes kind) {
    Banners().HideBannerAd(kind);
}
void AdController::DestroyBannerAd(BannerAdTypes kind) {
    Banners().DestroyBannerAd(kind);
}
// Goes straight to the overload with a kind, so unlike ShowBannerAd without arguments it shows the
// banner even when "Banner_Ad_Active" is off.
void AdController::ShowBanner() {
    ShowBannerAd(BannerAdTypes::BANNER);
}
void AdController::ShowAdaptivebanner() {
    ShowBannerAd(BannerAdTypes::ADAPTIVE);
}
void AdController::ShowAdaptiveBannerAd() {
    ShowBannerAd(BannerAdTypes::ADAPTIVE);
}
void AdController::ShowNativebanner() {
    ShowBannerAd(BannerAdTypes::NATIVE);
}
void AdController::Hidebanner() {
    HideBannerAd(BannerAdTypes::BANNER);
}
void AdController::HideAdaptivebanner() {
    HideBannerAd(BannerAdTypes::ADAPTIVE);
}
void AdController::HideAdaptiveBannerAd() {
    HideBannerAd(BannerAdTypes::ADAPTIVE);
}
void AdController::HideNativebanner() {
    HideBannerAd(BannerAdTypes::NATIVE);
}
void AdController::DestroyBanner() {
    DestroyBannerAd(BannerAdTypes::BANNER);
}
void AdController::DestroyAdatvebanner() {
    DestroyBannerAd(BannerAdTypes::ADAPTIVE);
}
void AdController::DestroyNativebanner() {
    DestroyBannerAd(BannerAdTypes::NATIVE);
}
// The Sdk versions call other functions of the banner helper than HideBannerAd and DestroyBannerAd
// do, so the two families are not interchangeable.
void AdController::HideSdkBannerAd() {
    Banners().HideSdkBannerAd(BannerAdTypes::BANNER);
}
void AdController::HideSdkAdaptiveBannerAd() {
    Banners().HideSdkBannerAd(BannerAdTypes::ADAPTIVE);
}
void AdController::HideSdkNativeAd() {
    Banners().HideSdkBannerAd(BannerAdTypes::NATIVE);
}
void AdController::DestroySdkBannerAd() {
    Banners().DestroySdkBannerAd(BannerAdTypes::BANNER);
}
void AdController::DestroySdkAdaptiveAd() {
    Banners().DestroySdkBannerAd(BannerAdTypes::ADAPTIVE);
}
void AdController::DestroySdkNativeAd() {
    Banners().DestroySdkBannerAd(BannerAdTypes::NATIVE);
}
void AdController::RequestBannerAd() {
    Banners().RequestBannerAd();
}
void AdController::RequestAdaptiveBannerAd() {
    Banners().RequestAdaptiveBannerAd();
}
void AdController::RequestNativeBannerAd() {
    Banners().RequestNativeBannerAd();
}

// Static, like the five raisers below, so a banner result can be announced without a controller at
// hand.
void AdController::BannerAdLoadingSuccessful() {
    bannerLoadingSuccessfulMethod.Raise();
}
void AdController::BannerLoadingFailed() {
    bannerLoadingFailedMethod.Raise();
}
void AdController::AdaptiveBannerAdLoadingSuccessful() {
    adaptiveBannerLoadingSuccessfulMethod.Raise();
}
void AdController::AdaptiveBannerLoadingFailed() {
    adaptiveBannerLoadingFailedMethod.Raise();
}
// The native banner has no event for a successful load; listeners learn of it through this one and
// the failure event.
void AdController::NativeBannerShow() {
    nativeBannerShowMethod.Raise();
}
void AdController::NativeBannerLoadingFailed() {
    nativeBannerLoadingFailedMethod.Raise();
}

// OpenAds ties the helper to this controller on each call. At start-up this is called from
// HandleInitCompleteAction, once the SDK has answered.
void AdController::RequestAppOpenAtStartOfGame() {
    OpenAds().RequestAppOpenAtStartOfGame();
}
void AdController::RequestAndLoadOpenAd() {
    OpenAds().RequestAndLoadOpenAd();
}
void AdController::ShowAdIfAvailable() {
    OpenAds().ShowAdIfAvailable();
}
void AdController::ShowAppOpenAdAtFirstTimeIfAvailable() {
    OpenAds().ShowAppOpenAdAtFirstTimeIfAvailable();
}

// A fresh request with default values and no targeting of its own; anything that all requests
// should carry could be set here.
AdRequest AdController::CreateAdRequest() {
    return AdRequest{};
}

// Looked up in the engine on each call and not stored, so no reference is kept beyond the
// service's life.
AdsSdk& AdController::Sdk() {
    return GetEngine().Service<Ads>().Sdk();
}

RemoteConfig& AdController::Remote() {
    return GetEngine().Service<RemoteConfig>();
}

// Listeners and flags left by one test would otherwise act in the next. Only statics are reset: a
// controller still alive is not destroyed, but it is no longer the instance and its four listeners
// are dropped with the rest.
void AdController::ResetForTests() {
    instance.Reset();
    isInitialized = false;
    adtypeToShow = "Interstial";
    androidID.clear();
    iosId.clear();
    onRemoteConfigSuccess.clear();
    // Goes through addresses, so that the events themselves are cleared and not copies of them.
    for (AdEvent<>* event : {&reviewDialogMethod,
                             &loadNextScene,
                             &rewardedInterstitialAdLoadMethod,
                             &rewardedInterstitialAdLoadFailedMethod,
                             &rewardedInterstitialAdShowingMethod,
                             &rewardedInterstitialAdShowingFailedMethod,
                             &gaveRewardMethod,
                             &rewardedAdLoadMethod,
                             &rewardedAdLoadFailedMethod,
                             &rewardedAdShowingMethod,
                             &rewardedAdShowingFailedMethod,
                             &noRewardedVideoMethod,
                             &cancelRewardedAdMethod,
                             &crossPromotiongMethod,
                             &bannerLoadingFailedMethod,
                             &bannerLoadingSuccessfulMethod,
                             &adaptiveBannerLoadingFailedMethod,
                             &adaptiveBannerLoadingSuccessfulMethod,
                             &nativeBannerLoadingFailedMethod,
                             &nativeBannerShowMethod,
                             &staticAdLoadMethod,
                             &staticAdLoadFailedMethod,
                             &staticAdShowingMethod,
                             &staticAdShowingFailedMethod,
                             &staticAdClosedMethod,
                             &videoAdLoadMethod,
                             &videoAdLoadFailedMethod,
                             &videoAdShowingMethod,
                             &videoAdShowingFailedMethod,
                             &videoAdClosedMethod,
                             &adsLoadingUIMethod})
        event->Clear();
}

// Writes whatever showLogs says, so the start-up and focus messages appear even with that setting
// off. Messages that should obey the setting go through GatedLine.
void AdController::LogLine(std::string_view text) {
    Logger().Info(text);
}

void AdController::GatedLine(std::string_view text) {
    if (showLogs) Logger().Info(text);
}

}  // namespace carlot
