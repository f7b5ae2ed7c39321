#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/services/RemoteConfigProvider.h"
#include "platform/services/RemoteValue.h"

namespace carlot {

class Engine;
class Log;
class MainThreadDispatcher;
class PreferencesStore;

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

// What the service knows of its last fetch.
struct RemoteFetchInfo {
    LastFetchStatus LastStatus = LastFetchStatus::Failure;
    FetchFailureReason LastFailureReason = FetchFailureReason::Invalid;  ///< Invalid: no fetch yet
    std::int64_t ThrottledEndTime = 0;                                   ///< wall-clock seconds; 0 when never throttled
    std::int64_t FetchTime = 0;  ///< wall-clock seconds of the last successful fetch; 0 for none
};

// How a fetch ended, as its continuation sees it.
struct RemoteFetchTask {
    bool IsCanceled = false;
    bool IsFaulted = false;  ///< the fetch failed; Fault says why
    std::string Fault;
    bool IsCompleted() const { return !IsCanceled && !IsFaulted; }
};

// The game's remote switches: fetch a set from the provider, activate it, and answer typed queries by key. The
// activated set is kept in the preferences store, so a run starts with the last activated values; a device that
// never activated a set reads every switch as false. Every continuation runs on the main thread.
class RemoteConfig {
public:
    explicit RemoteConfig(Engine& engine);
    RemoteConfig(MainThreadDispatcher& dispatcher, PreferencesStore& store, Log& log);
    ~RemoteConfig();

    // The provider starts as the file shipped with the game; a server replaces it. A source that asked not to be
    // asked again before some time is not asked before then, in this run or the next.
    void SetProvider(std::unique_ptr<RemoteConfigProvider> provider);
    RemoteConfigProvider& Provider() { return *m_provider; }
    static std::filesystem::path ShippedFile;  ///< the switches shipped with the game; the game sets it at start-up

    // Fetches unless a set fetched less than `cacheExpirationSeconds` ago is held (0: always). A fetch asked for
    // while one is outstanding completes at once with the status Pending; one asked for while the provider's
    // throttle lasts fails at once as throttled.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(const RemoteFetchTask&)> continuation);
    void CancelFetch();  ///< the outstanding fetch completes as cancelled, and fails
    bool FetchOutstanding() const { return m_outstanding != nullptr; }
    const RemoteFetchInfo& Info() const { return m_info; }

    // Makes the last fetched set the active one, and keeps it. It takes effect at once; the continuation, told
    // whether the active set changed, runs on the main thread.
    void ActivateAsync(std::function<void(bool)> continuation);

    const RemoteValues& AllValues() const { return m_active; }  ///< the active set, in the source's order
    const RemoteValue& GetValue(std::string_view key) const;
    // Typed reads. A value served as another type reads as the default, told once per key and active set.
    bool GetBool(std::string_view key) const;
    double GetNumber(std::string_view key, double fallback = 0) const;

    // The store's copy of the active set, with the ETag it came with and the throttle of the source that asked for
    // one: {"etag": "...", "flags": [...], "throttledUntil": seconds, "throttledBy": "..."}.
    static constexpr const char* kActiveKey = "RemoteConfigActive";

private:
    struct Outstanding;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    void Finish(RemoteFetchResult result);
    void Complete(std::function<void(const RemoteFetchTask&)> continuation, RemoteFetchTask task);
    void LoadActive();
    void SaveActive();
    void Index();
    void TellMismatch(std::string_view key, const RemoteValue& value, RemoteValue::Type asked) const;

    MainThreadDispatcher& m_dispatcher;
    PreferencesStore& m_store;
    Log& m_log;
    std::unique_ptr<RemoteConfigProvider> m_provider;
    RemoteFetchInfo m_info;
    std::unique_ptr<Outstanding> m_outstanding;
    RemoteValues m_fetched;  ///< the last fetched set (at start: the active one)
    std::string m_fetchedETag;
    double m_fetchedAt = -1;  ///< seconds of real time of the run; < 0: nothing fetched this run
    RemoteValues m_active;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> m_index;  ///< key -> place in m_active
    std::string m_activeETag;
    mutable std::unordered_map<std::string, bool, Hash, std::equal_to<>> m_mismatchTold;  ///< keys told of
    std::int64_t m_storedThrottle = 0;  ///< wall-clock seconds, asked for by the source m_throttledBy describes
    std::string m_throttledBy;
    Engine* m_engine = nullptr;  ///< for the run's real time; none in a bare service
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace carlot
