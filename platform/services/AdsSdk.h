#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

// The door to an ads SDK, in the vocabulary the game's ad layer speaks: user consent, initialisation with the status
// of each mediation adapter, request configuration, the ad formats with their load, show, destroy and events, paid
// events and response information. Like a real network, an implementation may call back and raise events on a
// thread of its own: the ad layer takes every callback over to the main thread itself.

// Consent.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    DebugGeography Geography = DebugGeography::Disabled;
    std::vector<std::string> TestDeviceHashedIds;
    std::string ToString() const;  ///< "ConsentDebugSettings(DebugGeography=EEA, TestDeviceHashedIds=[...])"
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    ConsentDebugSettings DebugSettings;
};

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};
using FormCallback = std::function<void(std::optional<FormError>)>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void Show(FormCallback onClosed) = 0;  ///< the callback comes when the player has closed it, or failed
};

// Initialisation.
enum class AdapterState { NotReady = 0, Ready = 1 };
struct AdapterStatus {
    AdapterState InitializationState = AdapterState::NotReady;
    std::string Description;
    int Latency = 0;  ///< milliseconds
};
struct InitializationStatus {
    std::map<std::string, AdapterStatus> AdapterStatusMap;  ///< adapter class name -> status
};

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };
struct RequestConfiguration {
    TagForChildDirectedTreatment ChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> TestDeviceIds;
};

// Requests and their answers.
struct AdRequest {};  ///< the default request: no keywords, no extras

struct AdError {
    int Code = 0;  ///< 0 internal error, 1 invalid request, 2 network error, 3 no fill
    std::string Message;
    std::string Domain = "carlot.ads";
};

enum class AdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
struct AdValue {
    std::int64_t Value = 0;  ///< micros of the currency
    std::string CurrencyCode;
    AdValuePrecision Precision = AdValuePrecision::Unknown;
};

struct ResponseInfo {
    std::string ResponseId;
    std::string MediationAdapterClassName;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

// The events every ad object may raise. Set them before loading or showing; they may come on the SDK's thread.
struct AdEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

// Interstitial-type, rewarded, rewarded-interstitial and app-open ads: one loaded ad, shown at most once.
enum class FullScreenFormat { Interstitial = 0, Rewarded = 1, RewardedInterstitial = 2, AppOpen = 3 };

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    AdEvents Events;

    virtual FullScreenFormat Format() const = 0;
    virtual bool CanShowAd() const = 0;
    // The rewarded kinds call `onUserEarnedReward` before they close when the player earned the reward.
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward = {}) = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};
using FullScreenLoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

// Banners.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
struct AdSize {
    int Width = 320;  ///< density-independent pixels; for an adaptive banner the width it adapts to
    int Height = 50;
    enum class Kind { Standard, AnchoredAdaptive, MediumRectangle, SmartBanner } Type = Kind::Standard;
    static AdSize Banner() { return {320, 50, Kind::Standard}; }
    static AdSize MediumRectangle() { return {300, 250, Kind::MediumRectangle}; }
    static AdSize SmartBanner() { return {-1, 50, Kind::SmartBanner}; }
    static AdSize AnchoredAdaptive(int width) { return {width, width * 50 / 320, Kind::AnchoredAdaptive}; }
};

class BannerView {
public:
    virtual ~BannerView() = default;
    AdEvents Events;
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool Visible() const = 0;
    virtual AdSize Size() const = 0;
    virtual AdPosition Position() const = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // Consent: the update learns whether this player must be asked; the form asks.
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, FormCallback done) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) = 0;

    // What the mediation partners are told of consent, before initialisation.
    virtual void SetPartnerConsent(std::string_view partner, bool consented) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void(const InitializationStatus&)> done) = 0;

    virtual void LoadFullScreenAd(FullScreenFormat format, const std::string& adUnitId, const AdRequest& request,
                                  FullScreenLoadCallback done) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
};

}  // namespace carlot
