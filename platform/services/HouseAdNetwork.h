#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AdsSdk.h"

namespace carlot {

class Log;
class PreferencesStore;

// One of the game's own promotions: a place or a feature of the game, drawn by the game.
struct HouseAd {
    std::string Id;
    std::string Headline;
    std::string Body;
    std::string Place;                 ///< the place it promotes ("Auction"), or ""
    std::vector<std::string> Formats;  ///< "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open"
    std::int64_t ValueMicros = 0;      ///< what one impression is worth, in micros of USD
    double RewardAmount = 0;           ///< the rewarded kinds: coins earned
};

// How the network behaves: its latencies, how often a load brings an ad, how often it fails, and the consent it
// asks for. Chosen by name from the catalogue's "profiles" (the store's "HouseAdsProfile"); tests set one directly.
struct HouseAdProfile {
    std::string Name = "standard";
    double InitLatencySeconds = 0.2;
    double LoadLatencySeconds = 1.0;
    double FillRate = 1.0;        ///< share of loads that bring an ad
    double FailureRate = 0.0;     ///< share of loads that fail with a network error
    double ShowSeconds = 0;       ///< how long a full-screen ad stays when the game draws none
    bool ConsentRequired = true;  ///< the player must be asked before ads start
    bool ConsentUpdateFails = false;
    bool FormLoadFails = false;
    bool FormShowFails = false;
};

// A full-screen house ad on the game's screen: how the game tells the network what the player did with it. Either
// may be called from the main thread only; a second close does nothing.
struct HouseAdShowing {
    std::function<void(bool watched)> Close;  ///< the rewarded kinds earn their reward only when `watched`
    std::function<void()> Click;
};

// A full-screen format by name: as a house ad's Formats in the catalogue give it ("rewarded_interstitial"), and as
// the ad screen shows it to the player ("rewarded interstitial").
const char* HouseAdFormatKey(FullScreenFormat format);
const char* HouseAdFormatText(FullScreenFormat format);

// What one scripted load brings, ahead of the profile.
enum class HouseAdOutcome { Fill, NoFill, NetworkError, InternalError };

// The game's one ads network: house ads for the game's own places and features, from a catalogue in the game's data.
// Nothing is fetched from outside. It answers and raises its events after the latency its profile sets: on a thread of
// its own on the wall clock, or, given a clock (UseClock), on the main thread as that clock schedules them. The consent
// answer is kept in the store under "AdsConsent" ("accepted" or "declined").
class HouseAdNetwork : public AdsSdk {
public:
    static constexpr const char* kAdapterClassName = "carlot.HouseAdNetwork.HouseAdapter";
    static constexpr const char* kConsentKey = "AdsConsent";
    static constexpr const char* kProfileKey = "HouseAdsProfile";

    // Reads the catalogue and its profiles; the store chooses the profile. A broken catalogue is logged and the
    // network goes on without ads (every load finds none).
    HouseAdNetwork(const std::filesystem::path& catalogue, PreferencesStore& store, Log& log, std::uint64_t seed);
    ~HouseAdNetwork() override;  ///< events not raised yet are dropped

    // The catalogue and the behaviour.
    const std::vector<HouseAd>& Catalogue() const { return m_ads; }
    const HouseAdProfile& Profile() const { return m_profile; }
    void SetProfile(HouseAdProfile profile);
    bool UseProfile(std::string_view name);  ///< one of the catalogue's; false, and nothing changes, for another
    std::vector<std::string> ProfileNames() const;
    void Script(std::vector<HouseAdOutcome> outcomes);  ///< the next loads bring these, in order

    // The player's answer, as the consent dialog and the settings give it.
    using ConsentAnswer = std::function<void(bool accepted)>;
    // Shows the game's consent dialog; the answer is given once, on the main thread.
    void SetConsentPresenter(std::function<void(ConsentAnswer answer)> presenter);
    void AnswerConsent(bool accepted);
    void ForgetConsent();                         ///< the player is asked again at the next start
    std::optional<bool> ConsentAccepted() const;  ///< none while unanswered
    // Draws a full-screen house ad and answers through `showing` once the player is done with it. None: it closes
    // after ShowSeconds, watched.
    void SetAdPresenter(
        std::function<void(const HouseAd& ad, FullScreenFormat format, HouseAdShowing showing)> presenter);

    int InitializeCalls() const { return m_initializeCalls; }
    int LoadCalls() const { return m_loadCalls; }
    int AppOpenLoadCalls() const { return m_appOpenLoadCalls; }  ///< of LoadCalls, those for app-open ads
    const RequestConfiguration& AppliedRequestConfiguration() const { return m_requestConfiguration; }
    std::optional<bool> PartnerConsent(std::string_view partner) const;

    // AdsSdk
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, FormCallback done) override;
    ConsentStatus GetConsentStatus() const override;
    bool IsConsentFormAvailable() const override;
    void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) override;
    void SetPartnerConsent(std::string_view partner, bool consented) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void(const InitializationStatus&)> done) override;
    void LoadFullScreenAd(FullScreenFormat format, const std::string& adUnitId, const AdRequest& request,
                          FullScreenLoadCallback done) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;

    // Runs `event` after `delaySeconds`: on the network's thread, or as the clock given here schedules it. Set once,
    // before the first event; events raised before stay on the thread.
    using Scheduler = std::function<void(double delaySeconds, std::function<void()> event)>;
    void UseClock(Scheduler schedule);
    void Raise(double delaySeconds, std::function<void()> event);

private:
    class Form;
    class FullScreen;
    class Banner;
    struct Timed {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order;
        std::function<void()> event;
    };

    void ReadCatalogue(const std::filesystem::path& file);
    HouseAdOutcome NextOutcome();
    const HouseAd* PickAd(std::string_view format);
    void RunEvents();
    std::string NextResponseId();

    PreferencesStore& m_store;
    Log& m_log;
    std::vector<HouseAd> m_ads;
    std::vector<HouseAdProfile> m_profiles;
    HouseAdProfile m_profile;
    std::deque<HouseAdOutcome> m_script;
    std::mt19937_64 m_random;
    bool m_consentUpdated = false;
    std::function<void(ConsentAnswer)> m_consentPresenter;
    std::function<void(const HouseAd&, FullScreenFormat, HouseAdShowing)> m_adPresenter;
    RequestConfiguration m_requestConfiguration;
    std::vector<std::pair<std::string, bool>> m_partnerConsent;
    int m_initializeCalls = 0;
    int m_loadCalls = 0;
    int m_appOpenLoadCalls = 0;
    bool m_initialized = false;
    std::uint64_t m_responses = 0;
    Scheduler m_schedule;  ///< none: the network's own thread on the wall clock
    std::shared_ptr<bool> m_token =
        std::make_shared<bool>(true);  ///< ad objects and forms outliving the network do nothing

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Timed> m_events;  ///< a heap by due time, then order
    std::uint64_t m_order = 0;
    bool m_stopping = false;
    std::thread m_thread;  ///< started with the first event
};

}  // namespace carlot
