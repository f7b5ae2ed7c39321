#include "platform/services/RemoteConfig.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpDates.h"
#include "platform/services/LocalFileRemoteConfig.h"
#include "platform/store/Json.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

std::filesystem::path RemoteConfig::ShippedFile;

struct RemoteConfig::Outstanding {
    std::function<void(const RemoteFetchTask&)> continuation;
};

// The HTTP client is made first, so that it outlives this service and the server providers that use it.
RemoteConfig::RemoteConfig(Engine& engine)
    : RemoteConfig((engine.Service<HttpClient>(), engine.Dispatcher()), engine.Prefs(), engine.Logger()) {
    m_engine = &engine;
}

RemoteConfig::RemoteConfig(MainThreadDispatcher& dispatcher, PreferencesStore& store, Log& log)
    : m_dispatcher(dispatcher), m_store(store), m_log(log) {
    m_provider = std::make_unique<LocalFileRemoteConfig>(ShippedFile, dispatcher, log);
    LoadActive();
    m_fetched = m_active;
    m_fetchedETag = m_activeETag;
    if (m_throttledBy == m_provider->Describe()) m_info.ThrottledEndTime = m_storedThrottle;
}

RemoteConfig::~RemoteConfig() {
    *m_alive = false;
    // The flag is already false here, so an answer delivered during or after this call is ignored.
    if (m_provider) m_provider->Cancel();
}

void RemoteConfig::SetProvider(std::unique_ptr<RemoteConfigProvider> provider) {
    if (m_outstanding) CancelFetch();
    m_provider = std::move(provider);
    // A source asked before keeps to what it asked for; any other has not asked for anything.
    m_info.ThrottledEndTime = m_throttledBy == m_provider->Describe() ? m_storedThrottle : 0;
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(const RemoteFetchTask&)> continuation) {
    if (m_outstanding) {
        m_info.LastStatus = LastFetchStatus::Pending;
        // The empty task counts as completed; Info().LastStatus is what tells the caller that the
        // fetch is still pending.
        Complete(std::move(continuation), {});
        return;
    }
    if (m_info.ThrottledEndTime > WallClockSeconds()) {
        m_info.LastStatus = LastFetchStatus::Failure;
        m_info.LastFailureReason = FetchFailureReason::Throttled;
        Complete(std::move(continuation), {false, true, "throttled until " + UtcText(m_info.ThrottledEndTime)});
        return;
    }
    // Without an engine the clock reads 0 throughout, so once a set is fetched any positive
    // expiration finds it fresh.
    const double now = m_engine ? m_engine->Clock().RealTime : 0;
    // A set fetched at 100 s with an expiration of 60 s is still held at 159 s and fetched again
    // at 160 s.
    if (cacheExpirationSeconds > 0 && m_fetchedAt >= 0 && now - m_fetchedAt < cacheExpirationSeconds) {
        m_info.LastStatus = LastFetchStatus::Success;
        Complete(std::move(continuation), {});
        return;
    }
    // The outstanding record and the Pending status are set before the provider is called, so an
    // answer that arrives inside Fetch finds the record and its final status is not overwritten.
    m_outstanding = std::make_unique<Outstanding>();
    m_outstanding->continuation = std::move(continuation);
    m_info.LastStatus = LastFetchStatus::Pending;
    m_provider->Fetch(m_fetchedETag, [this, alive = m_alive](RemoteFetchResult result) {
        if (*alive) Finish(std::move(result));
    });
}

void RemoteConfig::CancelFetch() {
    if (!m_outstanding) return;
    m_provider->Cancel();
    // Taking the record out frees the slot for a new fetch before the caller hears of the
    // cancellation.
    auto outstanding = std::move(m_outstanding);
    m_info.LastStatus = LastFetchStatus::Failure;
    m_info.LastFailureReason = FetchFailureReason::Error;
    Complete(std::move(outstanding->continuation), {true, false, "the fetch was cancelled"});
}

void RemoteConfig::Finish(RemoteFetchResult result) {
    if (!m_outstanding) return;
    auto outstanding = std::move(m_outstanding);
    RemoteFetchTask task;
    switch (result.Result) {
        case RemoteFetchResult::Kind::Fetched:
            m_fetched = std::move(result.Values);
            m_fetchedETag = std::move(result.ETag);
            [[fallthrough]];
        case RemoteFetchResult::Kind::Unchanged:
            m_fetchedAt = m_engine ? m_engine->Clock().RealTime : 0;
            m_info.LastStatus = LastFetchStatus::Success;
            m_info.FetchTime = WallClockSeconds();
            m_storedThrottle = 0;  // kept until the next activation saves the set
            m_throttledBy.clear();
            break;
        case RemoteFetchResult::Kind::Throttled:
            m_info.LastStatus = LastFetchStatus::Failure;
            m_info.LastFailureReason = FetchFailureReason::Throttled;
            m_info.ThrottledEndTime = result.ThrottledUntil;
            m_storedThrottle = result.ThrottledUntil;
            m_throttledBy = m_provider->Describe();
            SaveActive();
            task = {false, true, result.Error};
            break;
        case RemoteFetchResult::Kind::Failed:
            m_info.LastStatus = LastFetchStatus::Failure;
            m_info.LastFailureReason = FetchFailureReason::Error;
            task = {false, true, result.Error};
            break;
    }
    if (task.IsFaulted) m_log.Warning("Remote configuration from " + m_provider->Describe() + ": " + task.Fault);
    // Already on the main thread: the continuation runs now, as the provider's answer arrived.
    if (outstanding->continuation) outstanding->continuation(task);
}

void RemoteConfig::Complete(std::function<void(const RemoteFetchTask&)> continuation, RemoteFetchTask task) {
    if (!continuation) return;
    // The flag is tested when the posted work runs, not when it is posted, since the service may
    // be destroyed in between.
    m_dispatcher.Post([alive = m_alive, continuation = std::move(continuation), task = std::move(task)] {
        if (*alive) continuation(task);
    });
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> continuation) {
    bool changed = m_fetched.size() != m_active.size() || m_fetchedETag != m_activeETag;
    for (std::size_t i = 0; !changed && i < m_fetched.size(); ++i)
        changed = m_fetched[i].first != m_active[i].first || m_fetched[i].second.Text != m_active[i].second.Text ||
                  m_fetched[i].second.Kind != m_active[i].second.Kind;
    if (changed) {
        m_active = m_fetched;
        m_activeETag = m_fetchedETag;
        Index();
        SaveActive();
    }
    if (continuation)
        m_dispatcher.Post([alive = m_alive, continuation = std::move(continuation), changed] {
            if (*alive) continuation(changed);
        });
}

// The reference points into m_active, or at a shared empty value for an unknown key. An activation
// that changes the set replaces those elements, so do not keep it across one.
const RemoteValue& RemoteConfig::GetValue(std::string_view key) const {
    static const RemoteValue kNone;
    auto it = m_index.find(key);
    return it == m_index.end() ? kNone : m_active[it->second].second;
}

bool RemoteConfig::GetBool(std::string_view key) const {
    const RemoteValue& value = GetValue(key);
    if (value.Kind != RemoteValue::Type::None && value.Kind != RemoteValue::Type::Boolean)
        TellMismatch(key, value, RemoteValue::Type::Boolean);
    return value.BooleanValue();
}

double RemoteConfig::GetNumber(std::string_view key, double fallback) const {
    const RemoteValue& value = GetValue(key);
    if (auto number = value.NumberValue()) return *number;
    if (value.Kind != RemoteValue::Type::None) TellMismatch(key, value, RemoteValue::Type::Number);
    return fallback;
}

void RemoteConfig::TellMismatch(std::string_view key, const RemoteValue& value, RemoteValue::Type asked) const {
    if (m_mismatchTold.contains(key)) return;
    m_mismatchTold.emplace(std::string(key), true);
    m_log.Warning("The remote switch \"" + OutsideText(key) + "\" is served as " + RemoteValue::TypeName(value.Kind) +
                  " (" + OutsideText(value.Text, 60) + "), not " + RemoteValue::TypeName(asked) +
                  ": it reads as the default");
}

void RemoteConfig::LoadActive() {
    if (!m_store.HasKey(kActiveKey)) return;
    const std::string text = m_store.GetString(kActiveKey);
    {
        JsonDocument document = JsonDocument::Parse(text, kActiveKey);
        m_storedThrottle = document.Root()["throttledUntil"].Int64();
        m_throttledBy = document.Root()["throttledBy"].Text();
    }
    RemoteFetchResult stored = ReadOfrepFlags(text, kActiveKey, m_log);
    if (stored.Result != RemoteFetchResult::Kind::Fetched) {
        m_log.Error(stored.Error + ": every remote switch reads false until a set is fetched and activated again");
        return;
    }
    m_active = std::move(stored.Values);
    JsonDocument document = JsonDocument::Parse(text, kActiveKey);
    m_activeETag = document.Root()["etag"].Text();
    // A set kept by an earlier version holds every value as text: each gets back the type its text spells.
    if (!document.Root()["typed"].Bool())
        for (auto& [key, value] : m_active) {
            if (value.Kind != RemoteValue::Type::String) continue;
            JsonDocument spelled = JsonDocument::Parse(value.Text, key);
            const JsonValue v = spelled.Root();
            if (v.IsBool() || v.IsNumber() || v.IsObject() || v.IsList()) {
                value.Kind = v.IsBool()     ? RemoteValue::Type::Boolean
                             : v.IsNumber() ? RemoteValue::Type::Number
                                            : RemoteValue::Type::Object;
                value.Text = v.Dump();
            }
        }
    Index();
}

void RemoteConfig::SaveActive() {
    JsonWriter out;
    out.BeginObject().Key("etag").Text(m_activeETag).Key("typed").Bool(true).Key("flags").BeginList();
    for (const auto& [key, value] : m_active) {
        out.BeginObject().Key("key").Text(key).Key("value");
        if (value.Kind == RemoteValue::Type::String)
            out.Text(value.Text);
        else
            out.Raw(value.Text);  // the JSON text it was served as
        out.EndObject();
    }
    out.EndList();
    if (m_storedThrottle > 0) out.Key("throttledUntil").Int(m_storedThrottle).Key("throttledBy").Text(m_throttledBy);
    out.EndObject();
    m_store.SetString(kActiveKey, out.Take());
    m_store.Flush();
}

// Of two values of one key, the first in the source's order is the one read.
void RemoteConfig::Index() {
    m_index.clear();
    m_mismatchTold.clear();
    for (std::size_t i = 0; i < m_active.size(); ++i) m_index.emplace(m_active[i].first, i);
}

}  // namespace carlot
