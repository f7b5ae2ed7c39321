#include "platform/services/HouseAdNetwork.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/WorkerHold.h"
#include "platform/store/Json.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {

struct FormatNames {
    FullScreenFormat format;
    const char* key;
    const char* text;
};

constexpr FormatNames kFormatNames[] = {
    {FullScreenFormat::Interstitial, "interstitial", "interstitial"},
    {FullScreenFormat::Rewarded, "rewarded", "rewarded"},
    {FullScreenFormat::RewardedInterstitial, "rewarded_interstitial", "rewarded interstitial"},
    {FullScreenFormat::AppOpen, "app_open", "app-open"},
};

// A value that is no format reads as an interstitial.
const FormatNames& NamesOf(FullScreenFormat format) {
    for (const auto& names : kFormatNames)
        if (names.format == format) return names;
    return kFormatNames[0];
}

// Fill is no error and ends in the general answer below; a load that was to be filled but found no
// fitting ad passes NoFill instead.
AdError ErrorOf(HouseAdOutcome outcome) {
    switch (outcome) {
        case HouseAdOutcome::NoFill:
            return {3, "No fill: no house ad to show for this request"};
        case HouseAdOutcome::NetworkError:
            return {2, "Network error: the house ad could not be loaded"};
        case HouseAdOutcome::InternalError:
            return {0, "Internal error of the house ad network"};
        case HouseAdOutcome::Fill:
            break;
    }
    return {0, "Internal error of the house ad network"};
}

}  // namespace

const char* HouseAdFormatKey(FullScreenFormat format) {
    return NamesOf(format).key;
}

const char* HouseAdFormatText(FullScreenFormat format) {
    return NamesOf(format).text;
}

std::string ConsentDebugSettings::ToString() const {
    std::string text = "ConsentDebugSettings(DebugGeography=";
    text += Geography == DebugGeography::EEA ? "EEA" : Geography == DebugGeography::NotEEA ? "NotEEA" : "Disabled";
    text += ", TestDeviceHashedIds=[";
    for (std::size_t i = 0; i < TestDeviceHashedIds.size(); ++i) text += (i ? ", " : "") + TestDeviceHashedIds[i];
    return text + "])";
}

// The consent form of the house network: the game's own dialog, through the presenter.
class HouseAdNetwork::Form : public ConsentForm {
public:
    explicit Form(HouseAdNetwork& network) : m_network(network), m_token(network.m_token) {}
    void Show(FormCallback onClosed) override {
        // The reference to the network may be used only past this test. Without the network there
        // is no thread to run onClosed, so it is not called.
        if (m_token.expired()) return;
        HouseAdNetwork& n = m_network;
        if (n.m_profile.FormShowFails || !n.m_consentPresenter) {
            FormError error{4, n.m_consentPresenter ? "The consent form could not be shown"
                                                    : "The game has no consent dialog to show"};
            // Even a failure known at once goes through Raise(), so that the handler runs on the
            // event thread and not inside Show().
            n.Raise(0, [onClosed, error] { onClosed(error); });
            return;
        }
        // Shared, because copies of the presenter's callback must agree on whether an answer was
        // given: the first one counts.
        auto answered = std::make_shared<bool>(false);
        n.m_consentPresenter([&n, onClosed, answered, token = std::weak_ptr<bool>(n.m_token)](bool accepted) {
            if (*answered || token.expired()) return;
            *answered = true;
            // Stored before onClosed is raised, so that a handler asking ConsentAccepted() already
            // finds the answer.
            n.AnswerConsent(accepted);
            n.Raise(0, [onClosed] { onClosed(std::nullopt); });
        });
    }

private:
    HouseAdNetwork& m_network;
    std::weak_ptr<bool> m_token;
};

// One loaded ad, good for a single showing. It has to be owned by a shared_ptr, since the events
// it raises hold a reference that keeps it alive until they have run.
class HouseAdNetwork::FullScreen : public FullScreenAd, public std::enable_shared_from_this<FullScreen> {
public:
    FullScreen(HouseAdNetwork& network, FullScreenFormat format, HouseAd ad, ResponseInfo info)
        : m_network(network),
          m_token(network.m_token),
          m_format(format),
          m_ad(std::move(ad)),
          m_info(std::move(info)) {}

    FullScreenFormat Format() const override { return m_format; }
    bool CanShowAd() const override { return !m_shown && !m_destroyed && !m_token.expired(); }
    ResponseInfo GetResponseInfo() const override { return m_info; }
    void Destroy() override { m_destroyed = true; }

    void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
        if (m_token.expired()) return;
        auto self = shared_from_this();
        if (!CanShowAd()) {
            // Events is read when the event runs, not here, so the handler called is the one set
            // at that moment.
            m_network.Raise(0, [self] {
                if (self->Events.OnAdFullScreenContentFailed)
                    self->Events.OnAdFullScreenContentFailed({0, "The ad was shown already or destroyed"});
            });
            return;
        }
        // Set before anything is raised or presented, so that a second Show() ends in the failure
        // above.
        m_shown = true;
        // Raised before the presenter is called: even if that closes the ad at once, the opening
        // events have the earlier place in the queue.
        m_network.Raise(0, [self] {
            if (self->Events.OnAdFullScreenContentOpened) self->Events.OnAdFullScreenContentOpened();
            if (self->Events.OnAdImpressionRecorded) self->Events.OnAdImpressionRecorded();
            if (self->Events.OnAdPaid)
                self->Events.OnAdPaid({self->m_ad.ValueMicros, "USD", AdValuePrecision::Precise});
        });
        const bool rewarded =
            m_format == FullScreenFormat::Rewarded || m_format == FullScreenFormat::RewardedInterstitial;
        // An ad closed early gives no reward, but the closing event is raised either way. The
        // reward comes first, so a handler of the closing can already see what was earned.
        auto close = [self, rewarded, onUserEarnedReward](bool watched) {
            if (self->m_token.expired()) return;
            self->m_network.Raise(0, [self, rewarded, watched, onUserEarnedReward] {
                if (rewarded && watched && onUserEarnedReward) onUserEarnedReward({"coins", self->m_ad.RewardAmount});
                if (self->Events.OnAdFullScreenContentClosed) self->Events.OnAdFullScreenContentClosed();
            });
        };
        if (m_network.m_adPresenter) {
            // Shared by Close and Click: the first Close uses it up, and later closes and clicks
            // do nothing.
            auto once = std::make_shared<bool>(false);
            HouseAdShowing showing;
            showing.Close = [close, once](bool watched) {
                if (std::exchange(*once, true)) return;
                close(watched);
            };
            showing.Click = [self, once] {
                if (*once || self->m_token.expired()) return;
                self->m_network.Raise(0, [self] {
                    if (self->Events.OnAdClicked) self->Events.OnAdClicked();
                });
            };
            m_network.m_adPresenter(m_ad, m_format, std::move(showing));
        } else {
            // With no presenter the ad closes by itself after ShowSeconds and counts as watched,
            // so the reward path works without a window.
            m_network.Raise(m_network.m_profile.ShowSeconds, [close] { close(true); });
        }
    }

private:
    HouseAdNetwork& m_network;
    std::weak_ptr<bool> m_token;
    FullScreenFormat m_format;
    HouseAd m_ad;
    ResponseInfo m_info;
    bool m_shown = false;
    bool m_destroyed = false;
};

// A banner that can be loaded repeatedly and, like a full-screen ad, has to be owned by a
// shared_ptr. m_ad is chosen in LoadAd(), while m_loaded turns true on the event thread; a failed
// reload leaves the former ad and m_loaded as they were.
class HouseAdNetwork::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(HouseAdNetwork& network, AdSize size, AdPosition position)
        : m_network(network), m_token(network.m_token), m_size(size), m_position(position) {}

    void LoadAd(const AdRequest&) override {
        if (m_token.expired() || m_destroyed) return;
        auto self = shared_from_this();
        ++m_network.m_loadCalls;
        // Before Initialize() a load fails without using up a scripted outcome or a random number.
        const HouseAdOutcome outcome =
            m_network.m_initialized ? m_network.NextOutcome() : HouseAdOutcome::InternalError;
        const HouseAd* ad = outcome == HouseAdOutcome::Fill ? m_network.PickAd("banner") : nullptr;
        if (ad) {
            m_ad = *ad;
            m_info = {m_network.NextResponseId(), kAdapterClassName};
        }
        const AdError error = ad                                ? AdError{}
                              : outcome == HouseAdOutcome::Fill ? ErrorOf(HouseAdOutcome::NoFill)
                                                                : ErrorOf(outcome);
        m_network.Raise(m_network.m_profile.LoadLatencySeconds, [self, filled = ad != nullptr, error] {
            if (!filled) {
                if (self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed(error);
                return;
            }
            // Comes before the handlers, so that one calling Content() gets the ad's text.
            self->m_loaded = true;
            if (self->OnBannerAdLoaded) self->OnBannerAdLoaded();
            if (self->Events.OnAdImpressionRecorded) self->Events.OnAdImpressionRecorded();
            if (self->Events.OnAdPaid)
                self->Events.OnAdPaid({self->m_ad.ValueMicros, "USD", AdValuePrecision::Precise});
        });
    }
    void Show() override { m_visible = !m_destroyed; }
    void Hide() override { m_visible = false; }
    void Destroy() override {
        m_destroyed = true;
        m_visible = false;
    }
    bool Visible() const override { return m_visible; }
    AdSize Size() const override { return m_size; }
    AdPosition Position() const override { return m_position; }
    ResponseInfo GetResponseInfo() const override { return m_info; }
    BannerContent Content() const override {
        // The ad is chosen when the load starts, on the game's thread; it counts once the load has come.
        if (!m_loaded || m_destroyed) return {};
        return {m_ad.Headline, m_ad.Body};
    }

private:
    HouseAdNetwork& m_network;
    std::weak_ptr<bool> m_token;
    AdSize m_size;
    AdPosition m_position;
    HouseAd m_ad;
    ResponseInfo m_info;
    std::atomic<bool> m_loaded = false;
    bool m_visible = true;
    bool m_destroyed = false;
};

HouseAdNetwork::HouseAdNetwork(const std::filesystem::path& catalogue, PreferencesStore& store, Log& log,
                               std::uint64_t seed)
    : m_store(store), m_log(log), m_random(seed) {
    // Has to come before UseProfile(), which searches the profiles read here.
    ReadCatalogue(catalogue);
    const std::string wanted = store.GetString(kProfileKey, "standard");
    // Warns only about a name that was stored; when the default "standard" is absent from the
    // catalogue, m_profile silently keeps its initial values.
    if (!UseProfile(wanted) && store.HasKey(kProfileKey))
        log.Warning("HouseAdsProfile \"" + wanted + "\" is no profile of " + catalogue.filename().string() +
                    ": the house ads behave as the \"" + m_profile.Name + "\" profile says");
}

HouseAdNetwork::~HouseAdNetwork() {
    // The token goes first, so that leftover ads, forms and dialogs find it expired. Then
    // m_stopping makes Raise() refuse new events, and the waiting ones are dropped unrun. An event
    // already running is waited for in join(), so the network must not be destroyed from one of
    // its own events: a thread cannot join itself.
    m_token.reset();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_events.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void HouseAdNetwork::ReadCatalogue(const std::filesystem::path& file) {
    JsonDocument document = JsonDocument::ReadFile(file);
    if (!document.Ok()) {
        m_log.Error(file.filename().string() + " " + document.Failure() + ": the house ad network has no ads");
        return;
    }
    const JsonValue root = document.Root();
    if (!root["ads"].IsList())
        m_log.Error(file.filename().string() + " holds no list of \"ads\": the house ad network has no ads");
    for (const JsonValue& entry : root["ads"].Elements()) {
        HouseAd ad;
        ad.Id = entry["id"].Text();
        ad.Headline = entry["headline"].Text();
        ad.Body = entry["body"].Text();
        ad.Place = entry["place"].Text();
        for (const JsonValue& format : entry["formats"].Elements()) ad.Formats.push_back(format.Text());
        ad.ValueMicros = entry["valueMicros"].Int64(0);
        ad.RewardAmount = entry["rewardAmount"].Double(0);
        if (ad.Id.empty() || ad.Headline.empty()) {
            entry.Problem("a house ad needs an id and a headline: left out");
            continue;
        }
        m_ads.push_back(std::move(ad));
    }
    const JsonValue profiles = root["profiles"];
    for (const std::string& name : profiles.MemberNames()) {
        const JsonValue p = profiles[name];
        HouseAdProfile profile;
        profile.Name = name;
        profile.InitLatencySeconds = std::max(0.0, p["initLatencySeconds"].Double(profile.InitLatencySeconds));
        profile.LoadLatencySeconds = std::max(0.0, p["loadLatencySeconds"].Double(profile.LoadLatencySeconds));
        profile.FillRate = std::clamp(p["fillRate"].Double(profile.FillRate), 0.0, 1.0);
        profile.FailureRate = std::clamp(p["failureRate"].Double(profile.FailureRate), 0.0, 1.0);
        profile.ShowSeconds = std::max(0.0, p["showSeconds"].Double(profile.ShowSeconds));
        profile.ConsentRequired = p["consentRequired"].Bool(profile.ConsentRequired);
        profile.ConsentUpdateFails = p["consentUpdateFails"].Bool(false);
        profile.FormLoadFails = p["formLoadFails"].Bool(false);
        profile.FormShowFails = p["formShowFails"].Bool(false);
        m_profiles.push_back(std::move(profile));
    }
    document.ReportNew([&](const std::string& problem) { m_log.Error(problem); });
}

void HouseAdNetwork::SetProfile(HouseAdProfile profile) {
    m_profile = std::move(profile);
}

// Copies the profile; an unknown name changes nothing. Events already raised keep the delay they
// were given.
bool HouseAdNetwork::UseProfile(std::string_view name) {
    for (const HouseAdProfile& p : m_profiles)
        if (p.Name == name) {
            m_profile = p;
            return true;
        }
    return false;
}

std::vector<std::string> HouseAdNetwork::ProfileNames() const {
    std::vector<std::string> names;
    for (const HouseAdProfile& p : m_profiles) names.push_back(p.Name);
    return names;
}

// Adds to what is still waiting; banner and full-screen loads draw from the same queue in the
// order of their calls.
void HouseAdNetwork::Script(std::vector<HouseAdOutcome> outcomes) {
    m_script.insert(m_script.end(), outcomes.begin(), outcomes.end());
}

void HouseAdNetwork::SetConsentPresenter(std::function<void(ConsentAnswer)> presenter) {
    m_consentPresenter = std::move(presenter);
}

void HouseAdNetwork::AnswerConsent(bool accepted) {
    m_store.SetString(kConsentKey, accepted ? "accepted" : "declined");
    m_store.Flush();
}

void HouseAdNetwork::ForgetConsent() {
    m_store.DeleteKey(kConsentKey);
    m_store.Flush();
}

// A stored text other than these two counts as not answered yet.
std::optional<bool> HouseAdNetwork::ConsentAccepted() const {
    const std::string answer = m_store.GetString(kConsentKey);
    if (answer == "accepted") return true;
    if (answer == "declined") return false;
    return std::nullopt;
}

void HouseAdNetwork::SetAdPresenter(std::function<void(const HouseAd&, FullScreenFormat, HouseAdShowing)> presenter) {
    m_adPresenter = std::move(presenter);
}

std::optional<bool> HouseAdNetwork::PartnerConsent(std::string_view partner) const {
    for (const auto& [name, consented] : m_partnerConsent)
        if (name == partner) return consented;
    return std::nullopt;
}

void HouseAdNetwork::RequestConsentInfoUpdate(const ConsentRequestParameters&, FormCallback done) {
    if (m_profile.ConsentUpdateFails) {
        Raise(m_profile.InitLatencySeconds, [done] {
            done(FormError{1, "The consent information could not be updated"});
        });
        return;
    }
    // Set at the call and not when the delay is over, so IsConsentFormAvailable() can be true
    // before done has run. A failed update leaves an earlier success in place.
    m_consentUpdated = true;
    Raise(m_profile.InitLatencySeconds, [done] { done(std::nullopt); });
}

// The player's region is the profile's: known before any update, as the last update of an earlier run left it.
ConsentStatus HouseAdNetwork::GetConsentStatus() const {
    if (!m_profile.ConsentRequired) return ConsentStatus::NotRequired;
    // Obtained means that an answer exists: a refusal counts as well as a yes.
    return ConsentAccepted().has_value() ? ConsentStatus::Obtained : ConsentStatus::Required;
}

bool HouseAdNetwork::IsConsentFormAvailable() const {
    return m_consentUpdated && m_profile.ConsentRequired;
}

void HouseAdNetwork::LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
    if (m_profile.FormLoadFails || !IsConsentFormAvailable()) {
        Raise(m_profile.InitLatencySeconds, [done] { done(nullptr, FormError{2, "No consent form could be loaded"}); });
        return;
    }
    auto form = std::make_shared<Form>(*this);
    Raise(m_profile.InitLatencySeconds, [done, form] { done(form, std::nullopt); });
}

void HouseAdNetwork::SetPartnerConsent(std::string_view partner, bool consented) {
    // Overwrites in place, so a partner has one entry and PartnerConsent() finds the latest
    // answer.
    for (auto& [name, value] : m_partnerConsent)
        if (name == partner) {
            value = consented;
            return;
        }
    m_partnerConsent.emplace_back(std::string(partner), consented);
}

void HouseAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    m_requestConfiguration = configuration;
}

void HouseAdNetwork::Initialize(std::function<void(const InitializationStatus&)> done) {
    ++m_initializeCalls;
    // Takes effect at once: a load started right after this call can be filled without waiting for
    // done.
    m_initialized = true;
    InitializationStatus status;
    status.AdapterStatusMap[kAdapterClassName] = {AdapterState::Ready, "House ads from the game's catalogue",
                                                  static_cast<int>(m_profile.InitLatencySeconds * 1000)};
    Raise(m_profile.InitLatencySeconds, [done, status] { done(status); });
}

void HouseAdNetwork::LoadFullScreenAd(FullScreenFormat format, const std::string&, const AdRequest&,
                                      FullScreenLoadCallback done) {
    ++m_loadCalls;
    if (format == FullScreenFormat::AppOpen) ++m_appOpenLoadCalls;
    const HouseAdOutcome outcome = m_initialized ? NextOutcome() : HouseAdOutcome::InternalError;
    const HouseAd* ad = outcome == HouseAdOutcome::Fill ? PickAd(HouseAdFormatKey(format)) : nullptr;
    if (!ad) {
        AdError error = !m_initialized                    ? AdError{0, "The ads SDK is not initialised"}
                        : outcome == HouseAdOutcome::Fill ? ErrorOf(HouseAdOutcome::NoFill)
                                                          : ErrorOf(outcome);
        Raise(m_profile.LoadLatencySeconds, [done, error] { done(nullptr, error); });
        return;
    }
    auto loaded = std::make_shared<FullScreen>(*this, format, *ad, ResponseInfo{NextResponseId(), kAdapterClassName});
    Raise(m_profile.LoadLatencySeconds, [done, loaded] { done(loaded, std::nullopt); });
}

std::shared_ptr<BannerView> HouseAdNetwork::CreateBannerView(const std::string&, AdSize size, AdPosition position) {
    return std::make_shared<Banner>(*this, size, position);
}

// Scripted outcomes come first and draw no random numbers. After that there are up to two rolls: a
// failure rate of 0.1 and a fill rate of 0.8 give 10% network errors, 0.9 * 0.8 = 72% fills and
// 18% no fills.
HouseAdOutcome HouseAdNetwork::NextOutcome() {
    if (!m_script.empty()) {
        HouseAdOutcome next = m_script.front();
        m_script.pop_front();
        return next;
    }
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    if (roll(m_random) < m_profile.FailureRate) return HouseAdOutcome::NetworkError;
    return roll(m_random) < m_profile.FillRate ? HouseAdOutcome::Fill : HouseAdOutcome::NoFill;
}

// The pointer leads into m_ads, which is filled during construction alone, so it stays valid as
// long as the network; the callers copy the ad, since what they hand out may live longer.
const HouseAd* HouseAdNetwork::PickAd(std::string_view format) {
    std::vector<const HouseAd*> fitting;
    for (const HouseAd& ad : m_ads)
        if (std::find(ad.Formats.begin(), ad.Formats.end(), format) != ad.Formats.end()) fitting.push_back(&ad);
    // Has to come before the pick: size() - 1 would wrap around for an empty list.
    if (fitting.empty()) return nullptr;
    std::uniform_int_distribution<std::size_t> pick(0, fitting.size() - 1);
    return fitting[pick(m_random)];
}

std::string HouseAdNetwork::NextResponseId() {
    return "house-" + std::to_string(++m_responses);
}

void HouseAdNetwork::UseClock(Scheduler schedule) {
    m_schedule = std::move(schedule);
}

void HouseAdNetwork::Raise(double delaySeconds, std::function<void()> event) {
    if (m_schedule) {
        m_schedule(delaySeconds, [token = std::weak_ptr<bool>(m_token), event = std::move(event)] {
            if (token.expired()) return;
            try {
                event();
            } catch (...) {
                // As on the network's thread: a handler's fault stays its owner's, and the next event still comes.
            }
        });
        return;
    }
    const auto due = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(delaySeconds));
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_events.push_back({due, m_order++, std::move(event)});
        std::push_heap(m_events.begin(), m_events.end(), [](const Timed& a, const Timed& b) {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        });
        if (!m_thread.joinable()) m_thread = std::thread([this] { RunEvents(); });
    }
    m_wake.notify_all();
}

void HouseAdNetwork::RunEvents() {
    const auto later = [](const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    };
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_events.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto due = m_events.front().due;
        if (std::chrono::steady_clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        std::pop_heap(m_events.begin(), m_events.end(), later);
        std::function<void()> event = std::move(m_events.back().event);
        m_events.pop_back();
        lock.unlock();
        HoldWorkerBack();
        try {
            event();
        } catch (...) {
            // The log is the main thread's: a handler's fault stays its owner's, and the next event still comes.
        }
        lock.lock();
    }
}

}  // namespace carlot
