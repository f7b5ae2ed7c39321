#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/Log.h"

namespace carlot {

// One named value of an analytics event: text or a number.
struct AnalyticsParameter {
    std::string Name;
    std::variant<std::string, double> Value;
};

// One event as the outbox keeps it until a collector has taken it.
struct AnalyticsEvent {
    std::int64_t Sequence = 0;  ///< its place in the outbox: events leave in this order
    std::string Id;             ///< unique, so that a collector can drop an event it already has
    std::int64_t TimeUnixNano = 0;
    std::string Channel;
    std::string Name;
    std::vector<AnalyticsParameter> Parameters;  ///< in the order they were given
};

// The events the game reports, kept on disk until they are delivered: a SQLite file of its own in the data folder.
// Enqueue() only hands the event to a writer thread, which commits what has come in at least every
// CommitSeconds in one durable transaction, so a killed game loses at most the events of that last moment and never
// leaves the file half written. The outbox holds at most Capacity events: beyond that the oldest go first, and how
// many went is counted ("dropped").
class AnalyticsOutbox {
public:
    struct Options {
        std::size_t Capacity = 10000;
        double CommitSeconds = 0.25;  ///< the longest an enqueued event waits for its commit
    };

    // Opens, creating if needed, the outbox file (mode 0600; a symbolic link is never followed). A file that SQLite
    // finds damaged or that is not an outbox is moved aside to "<file>.corrupt" (".corrupt.2" and on when one is
    // kept already) with one error line, and the outbox starts empty; any other failure keeps this run's events in
    // memory only, with one error line. An empty path keeps them in memory. Never throws.
    AnalyticsOutbox(std::filesystem::path file, Log& log, Options options);
    AnalyticsOutbox(std::filesystem::path file, Log& log) : AnalyticsOutbox(std::move(file), log, Options{}) {}
    ~AnalyticsOutbox();  ///< commits what is still waiting, then stops the writer
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Any thread; returns at once. The event gets its id and the wall-clock time here.
    void Enqueue(std::string_view channel, std::string_view name, std::vector<AnalyticsParameter> parameters = {});
    // Waits until everything enqueued before the call is committed (the quit path, the dump, tests).
    void Flush();

    // The oldest committed events after `afterSequence`, at most `max`. Nothing when another reader (or, in
    // memory, the writer) holds the outbox right now: the caller asks again later rather than wait.
    std::optional<std::vector<AnalyticsEvent>> TryOldest(std::size_t max, std::int64_t afterSequence = 0);
    std::vector<AnalyticsEvent> Oldest(std::size_t max, std::int64_t afterSequence = 0);  ///< waits if busy
    // Delivered or given up: every event up to `throughSequence` leaves the outbox with the next commit.
    void Remove(std::int64_t throughSequence);
    // Every event kept or waiting leaves the outbox with the next commit; events enqueued after the call stay.
    void Forget();
    // Adds `amount` to a counter kept with the events ("dropped", "rejected", "delivered"), with the next commit.
    void Count(std::string_view counter, std::int64_t amount);

    std::size_t Size();  ///< committed events still kept
    std::int64_t Counter(std::string_view counter);
    bool OnDisk() const { return m_onDisk; }
    const std::filesystem::path& File() const { return m_file; }

    // Runs on the writer thread after each of its rounds (about every CommitSeconds), whether or not anything
    // came in: the uploader's chance to look again. Set before events arrive.
    void SetOnRound(std::function<void()> onRound);

    // Prints every event of the outbox file as one JSON line each, oldest first, reading only. Returns why it
    // cannot ("" when done); a missing file prints nothing.
    static std::string Dump(const std::filesystem::path& file, std::ostream& out);
    static std::string ToJsonLine(const AnalyticsEvent& event);

private:
    struct Db;

    void Run();
    void CommitRound();
    std::string NextId();

    std::filesystem::path m_file;
    Log& m_log;
    Options m_options;
    bool m_onDisk = false;
    std::unique_ptr<Db> m_db;
    std::mutex m_dbMutex;               ///< the writer's connection
    std::mutex m_ownReadMutex;          ///< the readers' connection, on disk
    std::mutex* m_readMutex = nullptr;  ///< m_ownReadMutex on disk; in memory both share the one connection

    std::mutex m_mutex;  ///< what waits for the writer
    std::condition_variable m_wake;
    std::condition_variable m_committed;
    std::vector<AnalyticsEvent> m_pending;
    std::vector<std::pair<std::string, std::int64_t>> m_pendingCounts;
    std::int64_t m_pendingRemoveThrough = 0;
    bool m_pendingForget = false;  ///< the committed events go before the pending ones are written
    std::uint64_t m_enqueued = 0;  ///< events and changes handed to the writer so far
    std::uint64_t m_committedUpTo = 0;
    bool m_stop = false;
    bool m_failing = false;  ///< the last commit failed (the writer's own)
    bool m_flushWanted = false;
    std::function<void()> m_onRound;

    std::uint64_t m_idPrefix[2] = {0, 0};  ///< random for this run
    std::atomic<std::uint64_t> m_idCounter{0};
    std::thread m_writer;
};

}  // namespace carlot
