#include "ads/AdController.h"

#include "ads/AdConstants.h"
#include "ads/Network.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Singleton.h"
#include "platform/services/Ads.h"
#include "platform/services/MemoryPressure.h"

namespace carlot {

using ZeltInternetAvailability::ConnectionResult;

Ref<AdController> AdController::instance;
bool AdController::isInitialized = false;
std::string AdController::adtypeToShow = "Interstial";
std::string AdController::androidID;
std::string AdController::iosId;
std::vector<std::function<void(const RemoteValues&)>> AdController::onRemoteConfigSuccess;

CARLOT_REFLECT(AdController, FIELD(instance), FIELD(isInitialized), FIELD(adtypeToShow), FIELD(androidID), FIELD(iosId),
               FIELD(ANDROID_AppID), FIELD(ANDROID_Banner), FIELD(ANDROID_NativeBanner), FIELD(ANDROID_Static),
               FIELD(ANDROID_Interstitial), FIELD(ANDROID_Rewarded), FIELD(ANDROID_Rewarded_Interstitial),
               FIELD(ANDROID_OPEN_ADS), FIELD(IOS_AppID), FIELD(IOS_Banner), FIELD(IOS_NativeBanner), FIELD(IOS_Static),
               FIELD(IOS_Interstitial), FIELD(IOS_Rewarded), FIELD(IOS_Rewarded_Interstitial), FIELD(IOS_OPEN_ADS),
               FIELD(android_TestingDeviceId), FIELD(ios_TestingDeviceId), FIELD(showLogs), FIELD(sendAdPaidEvents),
               FIELD(showAdsOnBecomeActive), FIELD(Active_DontdestroyOnLoad), FIELD(delayForGaveReward),
               FIELD(delayForNoReward), FIELD(rewardMethod), FIELD(showCrossPromotions), FIELD(showBannerBackground),
               FIELD(useRemoteConfig), FIELD(remoteConfigJsonVariablsName), FIELD(jsonDefaultValue),
               FIELD(showAndroidIds), FIELD(showIOSIds), FIELD(showTestingSettings), FIELD(showBannerSettings),
               FIELD(showRewardedAdsSettings), FIELD(canShowAds), FIELD(isFirstAdsFlowdone),
               FIELD(isStaticAdBeingRequested), FIELD(isInterstitialAdBeingRequested),
               FIELD(isRewardedAdBeingRequested), FIELD(isRewardedInterstitialAdBeingRequested),
               FIELD(isOpenAdBeingRequested), FIELD(isBannerAdBeingRequested), FIELD(isAdaptiveBannerBeingRequested),
               FIELD(isNativeBannerAdBeingRequested), FIELD(isStaticAdLoaded), FIELD(isInterstitialLoaded),
               FIELD(isRewardedAdLoaded), FIELD(isRewardedInterstitialLoaded), FIELD(checkInternetDuringGame),
               FIELD(staticAdCount), FIELD(cur_AdType), FIELD(RewardedAdTypeToShow), FIELD(deviceSettingMode),
               FIELD(deviceModel), FIELD(deviceGraphicsMemory), FIELD(fetchValue), OP(CheckMyInternet),
               OP(InitializeAds), OP(LoadAds), OP(FetchRemoteConfig), OP(FetchKeysFromRemoteConfig),
               OP(RemoteConfigSuccess), OP(OnLowMemory), OP(LimitDevice), OP(unLimitDevice), OP(LowDeviceCheck),
               OP(TimeScaleValue));

// Creation: the first controller of the run is the one; a later one's object goes at the end of the frame.
void AdController::OnCreated() {
    if (instance && instance.Get() != this) {
        GetScene().Destroy(Owner());
        return;
    }
    instance = SelfAs<AdController>();
    // The cross-promotion manager, the banner backdrop and the device-settings template join the controller's
    // object with the formats and the device profile that use them.
    if (Active_DontdestroyOnLoad) Owner().SurviveLoads();
}

// The screen never sleeps while the game runs: the desktop window keeps the screen saver off itself.
void AdController::OnFirstFrame() {
    if (instance.Get() != this || Owner().DestroyRequested()) return;
    ZeltInternetAvailability::Network::IsAvailable([self = SelfAs<AdController>()](ConnectionResult result) {
        if (auto* controller = self.Get()) controller->OnInternetProcessComplete(result);
    });
}

void AdController::OnInternetProcessComplete(ConnectionResult connectionResult) {
    LogLine(connectionResult == ConnectionResult::Working ? "------Internet Available------"
                                                          : "------No Internet Available------");
    AdConstants::shouldShowRateMenu = AdConstants::isInternetAvaialble;
    // The engine's dispatcher exists for the whole run: nothing to create before anything posts to it.
    if (useRemoteConfig)
        FetchRemoteConfig();
    else
        InitializeAds();
}

void AdController::CheckMyInternet() {
    ZeltInternetAvailability::Network::IsAvailable([self = SelfAs<AdController>()](ConnectionResult result) {
        if (auto* controller = self.Get()) controller->OnInternetResponse(result);
    });
}

void AdController::OnInternetResponse(ConnectionResult available) {
    LogLine(available == ConnectionResult::Working ? "Internet Available" : "Internet Not Available");
}

void AdController::InitializeAds() {
    AdsSdk& sdk = Sdk();
    if (sdk.GetConsentStatus() == ConsentStatus::Required) return;  // the consent script calls again after the form
    if (isInitialized) return;
    isInitialized = true;
    // The device profile takes jsonDefaultValue here once it has its manager.
    if (!m_lowMemoryHandler)
        m_lowMemoryHandler = GetEngine().Service<MemoryPressure>().Register([self = SelfAs<AdController>()] {
            if (auto* controller = self.Get()) controller->OnLowMemory();
        });
    // The loadNextScene listener event is raised here once the listener events exist.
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
    sdk.SetRequestConfiguration(configuration);
    // The SDK answers on a thread of its own.
    sdk.Initialize(
        [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>()](const InitializationStatus& status) {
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
    // The app-open ad asked for at the start of the game comes with the app-open format.
}

// The analytics routine (after 10 s) and the staggered first loads come with the analytics reporter and the
// full-screen formats; until then the first-load phase has nothing to start.
void AdController::LoadAds() {}

void AdController::OnLowMemory() {
    deviceSettingMode = DeviceSetting::TrimMemory;
    LogLine("---------Device is on Low Memory Settings---------");
    // The device profile's low-memory switches apply here once it has its manager.
    AdConstants::EnableGC();
    MemoryPressure::ReleaseUnusedMemory();
    if (m_lowMemoryHandler) GetEngine().Service<MemoryPressure>().Unregister(m_lowMemoryHandler);
    // Stays non-zero: the warning is registered once, in InitializeAds, and heard at most once a run.
}

void AdController::OnFrame() {
    if (m_lowMemoryHandler) GetEngine().Service<MemoryPressure>().Poll();
}

void AdController::OnFocusChanged(bool focused) {
    if (!focused) {
        LogLine("=============== GAME PAUSED ===================");
        return;
    }
    LogLine("=============== GAME UNPAUSED ===================");
    // The rewarded flow's focus step, and the app-open ad behind "AppOpen_Ad_Active", come with those formats.
}

void AdController::OnDestroyed() {
    if (m_lowMemoryHandler)
        if (auto* pressure = GetEngine().FindService<MemoryPressure>()) pressure->Unregister(m_lowMemoryHandler);
}

void AdController::LimitDevice() {
    AdConstants::limitAds = true;
}
void AdController::unLimitDevice() {
    AdConstants::limitAds = false;
}

void AdController::LowDeviceCheck() {
    if (useRemoteConfig) FetchRemoteConfig();
}

void AdController::TimeScaleValue(float val) {
    GetEngine().Clock().TimeScale = val;
}

bool AdController::CanShowLogs() {
    return showLogs;
}

std::string AdController::GetAndroidAppId() {
    return androidID;
}
std::string AdController::GetIOSAppId() {
    return iosId;
}

AdRequest AdController::CreateAdRequest() {
    return AdRequest{};
}

AdsSdk& AdController::Sdk() {
    return GetEngine().Service<Ads>().Sdk();
}

RemoteConfig& AdController::Remote() {
    return GetEngine().Service<RemoteConfig>();
}

void AdController::ResetForTests() {
    instance.Reset();
    isInitialized = false;
    adtypeToShow = "Interstial";
    androidID.clear();
    iosId.clear();
    onRemoteConfigSuccess.clear();
}

void AdController::LogLine(std::string_view text) {
    Logger().Info(text);
}

}  // namespace carlot
