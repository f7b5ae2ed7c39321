#include "platform/services/AnalyticsOutbox.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <random>
#include <system_error>
#include <utility>

#include "platform/core/WorkerHold.h"
#include "platform/net/HttpDates.h"
#include "platform/store/Json.h"

namespace carlot {

namespace {

constexpr int kApplicationId = 0x43614f62;  ///< "CaOb": this file is the game's analytics outbox
constexpr int kSchemaVersion = 1;
// AUTOINCREMENT matters: a sequence number is never given out again, even after its row is
// deleted. Reading on from a sequence and removing through one both rely on newer events having
// higher numbers.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL,"
    " time_ns INTEGER NOT NULL, channel TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// SQLite leaves a null handle when it could not even allocate the connection. The text is copied,
// so it outlives the close that usually follows.
std::string Errmsg(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Owns one prepared statement and finalizes it on every way out, exceptions included. When
// preparing fails, SQLite leaves stmt null, so nothing leaks although the destructor does not run
// after a throwing constructor.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(Errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(Errmsg(db));
}

// First column of the first row, or 0 when the step yields no row for whatever reason; only a
// statement that cannot be prepared throws.
std::int64_t QueryInt(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    if (sqlite3_step(s.stmt) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(s.stmt, 0);
}

// Copies the text, because SQLite's pointer is valid only until the next step or finalize. The
// length comes from the byte count, asked after the conversion to text, and SQL NULL becomes an
// empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column)) : "";
}

// An event's parameters as a list of {"name", "value"}: as stored in the outbox and as printed by Dump.
void WriteParameters(JsonWriter& out, const std::vector<AnalyticsParameter>& parameters) {
    out.BeginList();
    for (const auto& p : parameters) {
        out.BeginObject().Key("name").Text(p.Name).Key("value");
        if (const auto* text = std::get_if<std::string>(&p.Value))
            out.Text(*text);
        else
            out.Double(std::get<double>(p.Value));
        out.EndObject();
    }
    out.EndList();
}

std::string ParametersJson(const std::vector<AnalyticsParameter>& parameters) {
    JsonWriter out;
    WriteParameters(out, parameters);
    return out.Take();
}

std::vector<AnalyticsParameter> ParseParameters(const std::string& text) {
    std::vector<AnalyticsParameter> parameters;
    JsonDocument document = JsonDocument::Parse(text, "params");
    for (const JsonValue& element : document.Root().Elements()) {
        AnalyticsParameter p;
        p.Name = element["name"].Text();
        const JsonValue value = element["value"];
        // The JSON type alone tells which kind of value was stored: a number comes back as a
        // double, and the text "3" stays text because it was written as a string.
        if (value.IsNumber())
            p.Value = value.Double();
        else
            p.Value = value.Text();
        parameters.push_back(std::move(p));
    }
    return parameters;
}

// Column numbers follow the select list of kSelectOldest; a change to one needs the same change in
// the other.
AnalyticsEvent ReadRow(sqlite3_stmt* stmt) {
    AnalyticsEvent event;
    event.Sequence = sqlite3_column_int64(stmt, 0);
    event.Id = ColumnText(stmt, 1);
    event.TimeUnixNano = sqlite3_column_int64(stmt, 2);
    event.Channel = ColumnText(stmt, 3);
    event.Name = ColumnText(stmt, 4);
    event.Parameters = ParseParameters(ColumnText(stmt, 5));
    return event;
}

// The comparison is strict, so a caller continues by passing the last sequence it has seen: after
// 12 with a limit of 3 it gets 13, 14 and 15, or higher numbers where rows are gone.
constexpr const char* kSelectOldest =
    "SELECT seq, id, time_ns, channel, name, params FROM events WHERE seq > ? ORDER BY seq LIMIT ?";

// Where a damaged outbox is kept: "<file>.corrupt", or, when one was kept before, the first of "<file>.corrupt.2",
// ".3"... that is free, so that no kept file is ever replaced.
std::filesystem::path KeptAside(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".corrupt";
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside)); ++n) {
        aside = file;
        aside += ".corrupt." + std::to_string(n);
    }
    return aside;
}

}  // namespace

// On disk the readers have a connection of their own: the log lets them read while the writer waits for the disk.
struct AnalyticsOutbox::Db {
    sqlite3* db = nullptr;
    sqlite3* reader = nullptr;  ///< db itself in memory
    ~Db() {
        // In memory both pointers are the same connection, which must be closed once only. A null
        // pointer is fine here, as closing it does nothing; Dump leaves the reader null.
        if (reader != db) sqlite3_close_v2(reader);
        sqlite3_close_v2(db);
    }
};

namespace {

// Opens `file` (":memory:" when empty) as an outbox: its schema is made when new; a file that is not an outbox, or
// damaged, throws with `damaged` set.
sqlite3* OpenOutbox(const std::filesystem::path& file, bool& damaged) {
    damaged = false;
    if (!file.empty()) {
        // Made here with the player's own bits only; an existing file, or a link, is left to SQLite's checks.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.empty() ? ":memory:" : file.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
        std::string problem = Errmsg(raw);
        sqlite3_close_v2(raw);
        throw std::runtime_error(problem);
    }
    try {
        sqlite3_busy_timeout(raw, 1000);
        const auto id = QueryInt(raw, "PRAGMA application_id");
        const auto tables = QueryInt(raw, "SELECT count(*) FROM sqlite_master");
        if (tables > 0 && id != kApplicationId) {
            damaged = true;
            throw std::runtime_error("it is not the game's analytics outbox");
        }
        // A new outbox gives delivered events' room back to the disk (an existing one keeps its setting).
        if (tables == 0) Exec(raw, "PRAGMA auto_vacuum = INCREMENTAL");
        if (!file.empty()) {
            Exec(raw, "PRAGMA journal_mode = WAL");
            Exec(raw, "PRAGMA synchronous = FULL");
            // The log shrinks back to this after its commits were copied into the file.
            Exec(raw, "PRAGMA journal_size_limit = 1048576");
        }
        Statement check(raw, "PRAGMA quick_check(1)");
        if (sqlite3_step(check.stmt) != SQLITE_ROW || ColumnText(check.stmt, 0) != "ok") {
            damaged = true;
            throw std::runtime_error("it is damaged");
        }
        // The tables and the mark that they are the game's land together: a game killed while making a new outbox
        // leaves a file with neither, which the next start makes again.
        Exec(raw, "BEGIN IMMEDIATE");
        try {
            Exec(raw, kSchema);
            Exec(raw, ("PRAGMA application_id = " + std::to_string(kApplicationId) +
                       "; PRAGMA user_version = " + std::to_string(kSchemaVersion))
                          .c_str());
            Exec(raw, "COMMIT");
        } catch (...) {
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const std::runtime_error&) {
        const int code = sqlite3_errcode(raw);
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged = true;
        sqlite3_close_v2(raw);
        throw;
    }
    return raw;
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(std::filesystem::path file, Log& log, Options options)
    : m_file(std::move(file)), m_log(log), m_options(options), m_db(std::make_unique<Db>()) {
    std::random_device device;
    m_idPrefix[0] = (std::uint64_t(device()) << 32) | device();
    m_idPrefix[1] = (std::uint64_t(device()) << 32) | device();
    bool damaged = false;
    try {
        m_db->db = OpenOutbox(m_file, damaged);
        m_onDisk = !m_file.empty();
    } catch (const std::exception& e) {
        std::string problem = e.what();
        if (damaged) {
            std::error_code ignored;
            const std::filesystem::path aside = KeptAside(m_file);
            std::filesystem::rename(m_file, aside, ignored);
            // Its log goes with it, kept beside it: it belongs to that file alone.
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::path extra = m_file, extraAside = aside;
                extra += suffix;
                extraAside += suffix;
                std::filesystem::rename(extra, extraAside, ignored);
            }
            m_log.Error("The analytics outbox " + m_file.string() + " cannot be read (" + problem + "): kept as " +
                        aside.filename().string() + ", starting with an empty outbox");
            try {
                m_db->db = OpenOutbox(m_file, damaged);
                m_onDisk = true;
            } catch (const std::exception& again) {
                problem = again.what();
            }
        }
        if (!m_db->db) {
            if (!m_file.empty())
                m_log.Error("The analytics outbox " + m_file.string() + " cannot be opened (" + problem +
                            "): this run keeps its analytics events in memory only");
            m_db->db = OpenOutbox({}, damaged);
        }
    }
    m_db->reader = m_db->db;
    m_readMutex = &m_dbMutex;
    if (m_onDisk) {
        sqlite3* reader = nullptr;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(m_file.c_str(), &reader, flags, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(reader, 1000);
            m_db->reader = reader;
            m_readMutex = &m_ownReadMutex;
        } else {
            sqlite3_close_v2(reader);
        }
    }
    m_writer = std::thread([this] { Run(); });
}

AnalyticsOutbox::~AnalyticsOutbox() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Run makes one more round after it sees m_stop, so requests noted before now get their commit
    // attempt. The join must come before the members go, since that round still uses the database.
    m_writer.join();
}

// Fixes the id and the time now, so an event that waits through failed rounds keeps both. The
// writer is not woken: events gather until the next interval or a Flush, and share one commit. The
// order of arrival in m_pending decides the sequence numbers.
void AnalyticsOutbox::Enqueue(std::string_view channel, std::string_view name,
                              std::vector<AnalyticsParameter> parameters) {
    AnalyticsEvent event;
    event.Id = NextId();
    event.TimeUnixNano =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    event.Channel = channel;
    event.Name = name;
    event.Parameters = std::move(parameters);
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(event));
    ++m_enqueued;
}

void AnalyticsOutbox::Flush() {
    std::unique_lock lock(m_mutex);
    // Counts every request so far, removals and counts included. With 7 requests noted, the wait
    // ends once a round has committed up to 7 or beyond; requests that arrive during the wait do
    // not lengthen it.
    const std::uint64_t mark = m_enqueued;
    m_flushWanted = true;
    m_wake.notify_all();
    // A disk that refuses every commit does not hold the game forever: the events stay waiting in memory.
    m_committed.wait_for(lock, std::chrono::seconds(5), [&] { return m_committedUpTo >= mark; });
}

// Never waits for the mutex: nullopt means another thread is using the connection, so ask again
// later. An empty list means no committed event follows afterSequence, or that reading failed,
// which is logged.
std::optional<std::vector<AnalyticsEvent>> AnalyticsOutbox::TryOldest(std::size_t max, std::int64_t afterSequence) {
    std::unique_lock lock(*m_readMutex, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    std::vector<AnalyticsEvent> events;
    try {
        Statement s(m_db->reader, kSelectOldest);
        sqlite3_bind_int64(s.stmt, 1, afterSequence);
        sqlite3_bind_int64(s.stmt, 2, static_cast<std::int64_t>(max));
        while (sqlite3_step(s.stmt) == SQLITE_ROW) events.push_back(ReadRow(s.stmt));
    } catch (const std::exception& e) {
        m_log.Error(std::string("The analytics outbox cannot be read: ") + e.what());
    }
    return events;
}

// The waiting form of TryOldest, retrying each millisecond until the connection is free.
std::vector<AnalyticsEvent> AnalyticsOutbox::Oldest(std::size_t max, std::int64_t afterSequence) {
    for (;;) {
        if (auto events = TryOldest(max, afterSequence)) return std::move(*events);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Only notes the highest sequence asked for; the rows go in the next round. Until then they can
// still be read, so a caller that goes on reading passes afterSequence to get past them.
void AnalyticsOutbox::Remove(std::int64_t throughSequence) {
    std::lock_guard lock(m_mutex);
    if (throughSequence > m_pendingRemoveThrough) m_pendingRemoveThrough = throughSequence;
    ++m_enqueued;
}

void AnalyticsOutbox::Forget() {
    std::lock_guard lock(m_mutex);
    m_pending.clear();
    m_pendingForget = true;
    ++m_enqueued;
}

// Repeated names need no merging here, as the round adds each amount to the stored value: 2 and 3
// on a counter at 5 make 10.
void AnalyticsOutbox::Count(std::string_view counter, std::int64_t amount) {
    std::lock_guard lock(m_mutex);
    m_pendingCounts.emplace_back(std::string(counter), amount);
    ++m_enqueued;
}

// Committed events only: those still waiting in memory are not in it. A failed read gives 0.
std::size_t AnalyticsOutbox::Size() {
    std::lock_guard lock(*m_readMutex);
    try {
        return static_cast<std::size_t>(QueryInt(m_db->reader, "SELECT count(*) FROM events"));
    } catch (const std::exception&) {
        return 0;
    }
}

std::int64_t AnalyticsOutbox::Counter(std::string_view counter) {
    std::lock_guard lock(*m_readMutex);
    try {
        Statement s(m_db->reader, "SELECT value FROM counters WHERE name = ?");
        sqlite3_bind_text(s.stmt, 1, counter.data(), static_cast<int>(counter.size()), SQLITE_TRANSIENT);
        return sqlite3_step(s.stmt) == SQLITE_ROW ? sqlite3_column_int64(s.stmt, 0) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// A round that has already copied the old callback may still call it once after this returns.
void AnalyticsOutbox::SetOnRound(std::function<void()> onRound) {
    std::lock_guard lock(m_mutex);
    m_onRound = std::move(onRound);
}

void AnalyticsOutbox::Run() {
    const auto interval = std::chrono::duration<double>(m_options.CommitSeconds);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait_for(lock, interval, [&] { return m_stop || m_flushWanted; });
        const bool stopping = m_stop;
        m_flushWanted = false;
        lock.unlock();
        HoldWorkerBack();
        CommitRound();
        lock.lock();
        if (stopping) break;
        if (auto onRound = m_onRound) {
            lock.unlock();
            onRound();
            lock.lock();
        }
    }
}

// One transaction for everything that came in since the last round; a commit that fails keeps it all waiting for
// the next round (the oldest beyond the capacity go, counted, so memory stays bounded too).
void AnalyticsOutbox::CommitRound() {
    std::vector<AnalyticsEvent> events;
    std::vector<std::pair<std::string, std::int64_t>> counts;
    std::int64_t removeThrough = 0;
    bool forget = false;
    std::uint64_t mark = 0;
    {
        std::lock_guard lock(m_mutex);
        events.swap(m_pending);
        counts.swap(m_pendingCounts);
        removeThrough = std::exchange(m_pendingRemoveThrough, 0);
        forget = std::exchange(m_pendingForget, false);
        mark = m_enqueued;
    }
    if (events.empty() && counts.empty() && removeThrough == 0 && !forget) {
        std::lock_guard lock(m_mutex);
        m_committedUpTo = mark;
        m_committed.notify_all();
        return;
    }
    try {
        std::lock_guard dbLock(m_dbMutex);
        sqlite3* db = m_db->db;
        Exec(db, "BEGIN IMMEDIATE");
        try {
            if (forget) Exec(db, "DELETE FROM events");
            if (!events.empty()) {
                Statement insert(db, "INSERT INTO events(id, time_ns, channel, name, params) VALUES(?,?,?,?,?)");
                for (const auto& e : events) {
                    sqlite3_reset(insert.stmt);
                    sqlite3_bind_text(insert.stmt, 1, e.Id.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_int64(insert.stmt, 2, e.TimeUnixNano);
                    sqlite3_bind_text(insert.stmt, 3, e.Channel.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(insert.stmt, 4, e.Name.c_str(), -1, SQLITE_STATIC);
                    const std::string params = ParametersJson(e.Parameters);
                    sqlite3_bind_text(insert.stmt, 5, params.c_str(), -1, SQLITE_TRANSIENT);
                    if (sqlite3_step(insert.stmt) != SQLITE_DONE) throw std::runtime_error(Errmsg(db));
                }
            }
            if (removeThrough > 0) {
                Statement remove(db, "DELETE FROM events WHERE seq <= ?");
                sqlite3_bind_int64(remove.stmt, 1, removeThrough);
                if (sqlite3_step(remove.stmt) != SQLITE_DONE) throw std::runtime_error(Errmsg(db));
            }
            const std::int64_t kept = QueryInt(db, "SELECT count(*) FROM events");
            const auto capacity = static_cast<std::int64_t>(m_options.Capacity);
            if (kept > capacity) {
                Statement drop(db, "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?)");
                sqlite3_bind_int64(drop.stmt, 1, kept - capacity);
                if (sqlite3_step(drop.stmt) != SQLITE_DONE) throw std::runtime_error(Errmsg(db));
                counts.emplace_back("dropped", kept - capacity);
            }
            if (!counts.empty()) {
                Statement add(db,
                              "INSERT INTO counters(name, value) VALUES(?, ?)"
                              " ON CONFLICT(name) DO UPDATE SET value = value + excluded.value");
                for (const auto& [name, amount] : counts) {
                    sqlite3_reset(add.stmt);
                    sqlite3_bind_text(add.stmt, 1, name.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_int64(add.stmt, 2, amount);
                    if (sqlite3_step(add.stmt) != SQLITE_DONE) throw std::runtime_error(Errmsg(db));
                }
            }
            Exec(db, "COMMIT");
            if (removeThrough > 0 || forget) sqlite3_exec(db, "PRAGMA incremental_vacuum", nullptr, nullptr, nullptr);
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        if (m_failing) m_log.Info("The analytics outbox saves again");
        m_failing = false;
    } catch (const std::exception& e) {
        if (!m_failing)
            m_log.Error(std::string("The analytics outbox cannot save (") + e.what() +
                        "): its events wait in memory and the next round tries again");
        m_failing = true;
        if (!counts.empty() && counts.back().first == "dropped") counts.pop_back();
        std::lock_guard lock(m_mutex);
        if (m_pendingForget) events.clear();  // forgotten while this round failed
        events.insert(events.end(), std::make_move_iterator(m_pending.begin()),
                      std::make_move_iterator(m_pending.end()));
        if (events.size() > m_options.Capacity) {
            const auto over = events.size() - m_options.Capacity;
            events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(over));
            counts.emplace_back("dropped", static_cast<std::int64_t>(over));
        }
        m_pending = std::move(events);
        m_pendingRemoveThrough = std::max(m_pendingRemoveThrough, removeThrough);
        m_pendingForget = m_pendingForget || forget;
        counts.insert(counts.end(), m_pendingCounts.begin(), m_pendingCounts.end());
        m_pendingCounts = std::move(counts);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_committedUpTo = mark;
    m_committed.notify_all();
}

// The counter makes ids differ within a run and the random prefix between runs. It is added to the
// lower half: one ending in 05 with a count of 2 ends in 07. Relaxed order is enough, as only the
// distinct number matters. The text takes 36 characters and its end mark, within the 40.
std::string AnalyticsOutbox::NextId() {
    const std::uint64_t n = m_idCounter.fetch_add(1, std::memory_order_relaxed);
    const std::uint64_t hi = m_idPrefix[0];
    const std::uint64_t lo = m_idPrefix[1] + n;
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32), unsigned((hi >> 16) & 0xffff),
                  unsigned(hi & 0xffff), unsigned(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return text;
}

std::string AnalyticsOutbox::ToJsonLine(const AnalyticsEvent& event) {
    JsonWriter out;
    out.BeginObject()
        .Key("sequence")
        .Int(event.Sequence)
        .Key("id")
        .Text(event.Id)
        .Key("time")
        .Text(UtcText(event.TimeUnixNano / 1000000000))
        .Key("timeUnixNano")
        .Int(event.TimeUnixNano)
        .Key("channel")
        .Text(event.Channel)
        .Key("name")
        .Text(event.Name)
        .Key("parameters");
    WriteParameters(out, event.Parameters);
    out.EndObject();
    return out.Take();
}

// Prints the outbox without changing its rows, and returns the problem as text, or an empty string
// on success. No file counts as success with nothing printed.
std::string AnalyticsOutbox::Dump(const std::filesystem::path& file, std::ostream& out) {
    std::error_code error;
    // Looks at the link itself, not its target, so a dangling link is not taken for a missing file
    // but goes on to the open, which refuses links.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return {};
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(file.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
        std::string problem = Errmsg(raw);
        sqlite3_close_v2(raw);
        return "the analytics outbox " + file.string() + " cannot be opened (" + problem + ")";
    }
    // Closes the connection on each return below; the statement, declared further in, is finalized
    // before it.
    Db db;
    db.db = raw;
    try {
        sqlite3_busy_timeout(raw, 1000);
        if (QueryInt(raw, "PRAGMA application_id") != kApplicationId)
            return "the analytics outbox " + file.string() + " is not one the game wrote: nothing to print";
        Statement s(raw, kSelectOldest);
        sqlite3_bind_int64(s.stmt, 1, 0);
        // SQLite reads a negative limit as no limit.
        sqlite3_bind_int64(s.stmt, 2, -1);
        int step = 0;
        while ((step = sqlite3_step(s.stmt)) == SQLITE_ROW) out << ToJsonLine(ReadRow(s.stmt)) << '\n';
        // Rows already printed stay in the output, so an end other than the regular one must be
        // reported, or a partial list would look complete.
        if (step != SQLITE_DONE) throw std::runtime_error(Errmsg(raw));
    } catch (const std::exception& e) {
        return "the analytics outbox " + file.string() + " cannot be read (" + e.what() + ")";
    }
    return {};
}

}  // namespace carlot
