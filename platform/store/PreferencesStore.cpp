#include "platform/store/PreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include "platform/core/Notices.h"
#include "platform/store/DataDir.h"

namespace carlot {

namespace {

// Marks the file as ours in its header, so a database of anything else is never taken for the player's store.
constexpr int kApplicationId = 0x4361726C;  // "Carl"
constexpr int kSchemaVersion = 1;

// The write-ahead log is checkpointed into the file every kCheckpointFrames pages, and is given room for that many
// and a few more before the first save of a session (see MakeRoomInLog).
constexpr long long kCheckpointFrames = 128;
constexpr long long kLogRoomFrames = kCheckpointFrames + 16;
constexpr long long kLogHeaderBytes = 32;
constexpr long long kFrameHeaderBytes = 24;

// Floats are kept as their 32-bit pattern in ival, so that they read back bit-exact: a REAL column loses the sign
// of -0 and turns NaN into NULL. fval holds the same number for whoever reads the file with the sqlite3 tool.
std::string CreateSchemaSql() {
    return "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)),"
           " ival INTEGER, fval REAL, tval TEXT) WITHOUT ROWID;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) + "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
}

enum StoredKind : int { kStoredInt = 1, kStoredFloat = 2, kStoredText = 3 };

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Why a file could not serve as the store, thrown and caught only while opening it.
struct OpenFailure {
    int code;
    std::string cause;
    bool notOurs = false;  ///< a sound database, but not this game's store (or of a later version of it)
};

// SQLite's message, with the system's reason for a failed read or write (SQLite does not always keep that errno,
// so the caller passes the one in force right after the failing call).
std::string CauseOf(sqlite3* db, int code, int osError = 0) {
    std::string cause = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (db && sqlite3_system_errno(db) != 0) osError = sqlite3_system_errno(db);
    const int primary = code & 0xff;
    if (osError != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        cause += std::string(": ") + std::strerror(osError);
    return cause;
}

void Check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw OpenFailure{code, CauseOf(db, code, errno)};
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(db, sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
    return Statement(statement);
}

// Runs a statement that returns one row with one text column, such as a pragma.
std::string QueryText(sqlite3* db, const char* sql) {
    Statement statement = Prepare(db, sql);
    const int code = sqlite3_step(statement.get());
    Check(db, code);
    if (code != SQLITE_ROW) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return text ? text : "";
}

long long QueryInt(sqlite3* db, const char* sql) {
    Statement statement = Prepare(db, sql);
    const int code = sqlite3_step(statement.get());
    Check(db, code);
    return code == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
}

void NotOurs(std::string cause) {
    throw OpenFailure{SQLITE_NOTADB, "not a Carlot preferences store: " + cause, true};
}

void CheckSchema(sqlite3* db) {
    if (const auto id = QueryInt(db, "PRAGMA application_id"); id != kApplicationId)
        NotOurs("its application id is " + std::to_string(id));
    if (const auto version = QueryInt(db, "PRAGMA user_version"); version != kSchemaVersion)
        NotOurs("its schema version is " + std::to_string(version) + ", this game reads " +
                std::to_string(kSchemaVersion));
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"key", "TEXT"}, {"kind", "INTEGER"}, {"ival", "INTEGER"}, {"fval", "REAL"}, {"tval", "TEXT"}};
    Statement columns = Prepare(db, "PRAGMA table_info(prefs)");
    std::size_t count = 0;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 2));
        if (count >= std::size(expected) || !name || !type || expected[count].first != name ||
            expected[count].second != type)
            NotOurs("its prefs table has other columns");
        ++count;
    }
    if (count != std::size(expected)) NotOurs(count == 0 ? "it has no prefs table" : "its prefs table lacks columns");
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : "";
}

// Makes the store file with user-only permissions before SQLite opens it: SQLite would make it world-readable, and
// gives its WAL file the permissions of the database.
void CreateUserOnlyFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return;
        throw OpenFailure{SQLITE_CANTOPEN, std::string("cannot create it: ") + std::strerror(errno)};
    }
    const bool ok = fchmod(fd, 0600) == 0;
    const int cause = errno;
    ::close(fd);
    if (!ok) throw OpenFailure{SQLITE_CANTOPEN, std::string("cannot make it user-only: ") + std::strerror(cause)};
    // The new name must be on disk too, or a power cut could lose the whole file after a durable save.
    if (const int dirFd =
            ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dirFd >= 0) {
        fsync(dirFd);
        ::close(dirFd);
    }
}

bool IsBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Only SQLite's own verdict that the file is damaged or no database at all sends it aside. Anything else (too many
// open files, another user's file, a read-only file or folder, a full disk, a busy file, a database of another
// program or of a later version of the game) says nothing against the player's saves: the file stays as it is.
bool IsDamaged(const OpenFailure& failure) {
    const int primary = failure.code & 0xff;
    return !failure.notOurs && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB);
}

std::string ModeText(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool Exists(const std::filesystem::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// A commit costs one write and one data sync only where the log's blocks already exist on disk: a commit that makes
// the log longer must sync the file's size and block map too, which doubles what a save costs. SQLite starts every
// session with an empty log and lets it grow, so before the first save the log gets its room: zeros written past its
// end (SQLite reads them as the end of the log, and never looks at what lies past it) and synced once. Done under the
// write lock, so that no other program appends to the log meanwhile; what the log already holds is never touched. It
// only saves time: if it cannot be done, saves are as durable, only slower, and nothing is said.
void MakeRoomInLog(sqlite3* db, const std::filesystem::path& file, long long room) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    if (const int fd = ::open(WithSuffix(file, "-wal").c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < room) {
            static const std::string zeros(64 * 1024, '\0');
            bool written = true;
            for (off_t at = info.st_size; written && at < room;) {
                const auto size = static_cast<std::size_t>(std::min<long long>(room - at, zeros.size()));
                const ssize_t n = ::pwrite(fd, zeros.data(), size, at);
                written = n > 0;
                at += n > 0 ? n : 0;
            }
            if (written) fdatasync(fd);
        }
        ::close(fd);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

struct PreferencesStore::Database {
    std::unique_ptr<sqlite3, CloseDb> db;  // declared first: the statements below are finalized before it closes
    Statement begin, commit, rollback, update, upsert, erase, eraseAll;
    std::string lastCause;  ///< why the last failed Run() failed

    // Opens `file` (nullptr: memory), makes or checks the schema and loads every value. Throws OpenFailure.
    static std::unique_ptr<Database> Open(const std::filesystem::path* file,
                                          std::map<std::string, Value, std::less<>>& values, Log& log);
    void Load(std::map<std::string, Value, std::less<>>& values, Log& log) const;
    void PrepareWrites();
    int Run(sqlite3_stmt* statement);
};

std::unique_ptr<PreferencesStore::Database> PreferencesStore::Database::Open(
    const std::filesystem::path* file, std::map<std::string, Value, std::less<>>& values, Log& log) {
    if (file) CreateUserOnlyFile(*file);
    auto database = std::make_unique<Database>();
    long long logRoom = 0;
    sqlite3* raw = nullptr;
    // NOFOLLOW: a symbolic link put in the file's place after the checks is refused too.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (file ? SQLITE_OPEN_NOFOLLOW : SQLITE_OPEN_MEMORY);
    const int opened = sqlite3_open_v2(file ? file->c_str() : ":memory:", &raw, flags, nullptr);
    database->db.reset(raw);
    Check(raw, opened);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 1000);  // another copy of the game mid-save

    if (file && sqlite3_db_readonly(raw, "main") == 1)
        throw OpenFailure{SQLITE_READONLY, "the file is read-only for this user"};
    // The first read of the file (a file of garbage fails here), and the check that it is ours, come before anything
    // is written: a database of another program or of a later version of the game is left exactly as it is.
    const bool empty = QueryInt(raw, "SELECT count(*) FROM sqlite_master") == 0;
    if (!empty) CheckSchema(raw);
    if (file) {
        if (const auto mode = QueryText(raw, "PRAGMA journal_mode = WAL"); mode != "wal")
            throw OpenFailure{SQLITE_CANTOPEN, "cannot use a write-ahead log (journal mode stays " + mode + ")"};
        // FULL: every commit reaches the disk before Flush() returns.
        Check(raw, sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr));
        // The log wraps around within its room: each commit then overwrites blocks that are already there.
        logRoom = kLogHeaderBytes + kLogRoomFrames * (QueryInt(raw, "PRAGMA page_size") + kFrameHeaderBytes);
        Check(raw, sqlite3_exec(raw, ("PRAGMA wal_autocheckpoint = " + std::to_string(kCheckpointFrames)).c_str(),
                                nullptr, nullptr, nullptr));
        QueryInt(raw, ("PRAGMA journal_size_limit = " + std::to_string(logRoom)).c_str());
        if (auto verdict = QueryText(raw, "PRAGMA integrity_check(1)"); verdict != "ok") {
            // Keep the log line one line: the report starts with "*** in database main ***\n".
            if (const auto header = verdict.find("***\n"); header != std::string::npos) verdict.erase(0, header + 4);
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            throw OpenFailure{SQLITE_CORRUPT, "integrity check failed: " + verdict};
        }
    }
    if (empty) {
        Check(raw, sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        Check(raw, sqlite3_exec(raw, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr));
        Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    }
    if (file) MakeRoomInLog(raw, *file, logRoom);
    database->Load(values, log);
    database->PrepareWrites();
    return database;
}

void PreferencesStore::Database::Load(std::map<std::string, Value, std::less<>>& values, Log& log) const {
    Statement rows = Prepare(db.get(), "SELECT key, kind, ival, tval FROM prefs");
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = ColumnText(rows.get(), 0);
        const auto kind = sqlite3_column_int(rows.get(), 1);
        const bool hasInt = sqlite3_column_type(rows.get(), 2) == SQLITE_INTEGER;
        const auto number = sqlite3_column_int64(rows.get(), 2);
        if (kind == kStoredInt && hasInt && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            values.emplace(std::move(key), static_cast<int>(number));
        } else if (kind == kStoredFloat && hasInt && number >= 0 && number <= std::numeric_limits<uint32_t>::max()) {
            values.emplace(std::move(key), std::bit_cast<float>(static_cast<uint32_t>(number)));
        } else if (kind == kStoredText && sqlite3_column_type(rows.get(), 3) == SQLITE_TEXT) {
            values.emplace(std::move(key), ColumnText(rows.get(), 3));
        } else {
            log.Warning("Preference \"" + key + "\" holds no readable value (kind " + std::to_string(kind) +
                        "): it reads as missing until the game sets it again");
        }
    }
    Check(db.get(), code);
}

void PreferencesStore::Database::PrepareWrites() {
    sqlite3* raw = db.get();
    begin = Prepare(raw, "BEGIN IMMEDIATE");
    commit = Prepare(raw, "COMMIT");
    rollback = Prepare(raw, "ROLLBACK");
    update = Prepare(raw, "UPDATE prefs SET ival = ?3, fval = ?4, tval = ?5 WHERE key = ?1 AND kind = ?2");
    upsert = Prepare(raw,
                     "INSERT INTO prefs(key, kind, ival, fval, tval) VALUES(?1, ?2, ?3, ?4, ?5)"
                     " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival,"
                     " fval = excluded.fval, tval = excluded.tval");
    erase = Prepare(raw, "DELETE FROM prefs WHERE key = ?1");
    eraseAll = Prepare(raw, "DELETE FROM prefs");
}

int PreferencesStore::Database::Run(sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    while (code == SQLITE_ROW) code = sqlite3_step(statement);
    if (code != SQLITE_DONE) lastCause = CauseOf(db.get(), code, errno);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

PreferencesStore::PreferencesStore(std::filesystem::path file, Log& log) : m_file(std::move(file)), m_log(log) {
    Open();
}

PreferencesStore::PreferencesStore(Log& log) : m_log(log) {
    Open();
}

std::unique_ptr<PreferencesStore> PreferencesStore::InMemory(Log& log) {
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(log));
}

PreferencesStore::~PreferencesStore() = default;

void PreferencesStore::Open() {
    const auto attempt = [&](const std::filesystem::path* file) -> std::optional<OpenFailure> {
        m_values.clear();
        try {
            m_db = Database::Open(file, m_values, m_log);
            return std::nullopt;
        } catch (const OpenFailure& failure) {
            m_db.reset();
            m_values.clear();
            return failure;
        }
    };

    if (m_file.empty()) {
        if (const auto failure = attempt(nullptr))
            m_log.Error("Cannot set up in-memory preferences (" + failure->cause + "): nothing will be saved");
        return;
    }
    if (!m_file.parent_path().empty())
        if (const auto problem = PrepareUserOnlyDir(m_file.parent_path(), m_log); !problem.empty())
            return RunInMemory("has no folder (" + problem + ")");
    // The file and the log and index SQLite keeps beside it: never followed when linked elsewhere, never readable
    // by others.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const auto path = WithSuffix(m_file, suffix);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) continue;
        if (S_ISLNK(info.st_mode))
            return RunInMemory(*suffix ? "cannot be used: " + path.string() +
                                             " is a symbolic link, which the game does not follow"
                                       : "is a symbolic link, which the game does not follow");
        const mode_t mode = info.st_mode & 07777;
        if (!S_ISREG(info.st_mode) || (mode & 077) == 0 || info.st_uid != geteuid()) continue;
        if (chmod(path.c_str(), mode & 07700) == 0)
            m_log.Warning("Preferences file " + path.string() + " was readable by other users (mode " + ModeText(mode) +
                          "): narrowed it to " + ModeText(mode & 07700));
        else
            m_log.Warning("Preferences file " + path.string() + " is readable by other users (mode " + ModeText(mode) +
                          ") and cannot be narrowed: " + std::strerror(errno));
    }

    const bool existed = Exists(m_file);
    const auto failure = attempt(&m_file);
    if (!failure) {
        m_savesToFile = true;
        return;
    }
    if (!existed || !IsDamaged(*failure)) {
        if (IsBusy(failure->code))
            return RunInMemory("is in use by another program (" + failure->cause +
                               "); close the other copy of the game");
        if (failure->notOurs) return RunInMemory("cannot be used (" + failure->cause + ") and is left as it is");
        return RunInMemory("cannot be opened (" + failure->cause + ")");
    }

    // Keep the damaged file (and the log and journal that belong to it) for whoever wants to look at it.
    int n = 1;
    while (Exists(WithSuffix(m_file, ".corrupt-" + std::to_string(n)))) ++n;
    const auto aside = WithSuffix(m_file, ".corrupt-" + std::to_string(n));
    if (std::rename(m_file.c_str(), aside.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        return RunInMemory("cannot be used (" + failure->cause + ") nor moved aside (" + why + ")");
    }
    for (const char* companion : {"-wal", "-journal"})
        if (Exists(WithSuffix(m_file, companion)))
            std::rename(WithSuffix(m_file, companion).c_str(), WithSuffix(aside, companion).c_str());
    std::remove(WithSuffix(m_file, "-shm").c_str());

    if (const auto again = attempt(&m_file))
        return RunInMemory("cannot be used (" + failure->cause + "), moved it to " + aside.string() +
                           ", and cannot start a new one (" + again->cause + ")");
    m_savesToFile = true;
    m_log.Error("Preferences file " + m_file.string() + " cannot be used (" + failure->cause + "): moved it to " +
                aside.string() + " and started with empty preferences");
    m_openNotice = "Your saved game could not be read: the save file " + m_file.string() + " is damaged (" +
                   failure->cause + "). It was kept as " + aside.string() + ", and a new game started.";
}

// The file stays exactly as it is; the game goes on with what it sets in memory, and the player is told.
void PreferencesStore::RunInMemory(const std::string& why) {
    m_log.Error("Preferences file " + m_file.string() + " " + why + ": this run keeps preferences in memory only");
    m_openNotice = "Your progress will not be saved this run: the save file " + m_file.string() + " " + why + ".";
    m_values.clear();
    try {
        m_db = Database::Open(nullptr, m_values, m_log);
    } catch (const OpenFailure&) {
        m_db.reset();
    }
}

bool PreferencesStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = m_values.find(key);
    const int* value = it == m_values.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = m_values.find(key);
    const float* value = it == m_values.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = m_values.find(key);
    const std::string* value = it == m_values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void PreferencesStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PreferencesStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PreferencesStore::Set(std::string_view key, Value value) {
    const auto it = m_values.find(key);
    if (it != m_values.end() && it->second.index() == value.index()) {
        // Setting what is already there changes nothing and costs no save; floats compare by bits (NaN, -0).
        const float* oldFloat = std::get_if<float>(&it->second);
        const float* newFloat = std::get_if<float>(&value);
        if (oldFloat ? std::bit_cast<uint32_t>(*oldFloat) == std::bit_cast<uint32_t>(*newFloat) : it->second == value)
            return;
    }
    const bool wasPending = m_changed.find(key) != m_changed.end();
    if (m_scopeDepth > 0)
        m_undo.emplace_back(KeyBefore{std::string(key),
                                      it != m_values.end() ? std::optional<Value>(std::move(it->second)) : std::nullopt,
                                      wasPending});
    if (it != m_values.end())
        it->second = std::move(value);
    else
        m_values.emplace(std::string(key), std::move(value));
    if (!wasPending) m_changed.emplace(key);
    Changed();
}

void PreferencesStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return;
    const bool wasPending = m_changed.find(key) != m_changed.end();
    if (m_scopeDepth > 0) m_undo.emplace_back(KeyBefore{std::string(key), std::move(it->second), wasPending});
    m_values.erase(it);
    if (!wasPending) m_changed.emplace(key);
    Changed();
}

void PreferencesStore::DeleteAll() {
    if (m_scopeDepth > 0) m_undo.emplace_back(AllBefore{std::move(m_values), std::move(m_changed), m_clearAll});
    m_values.clear();
    m_changed.clear();
    m_clearAll = true;
    Changed();
}

// Puts back, newest first, every change made since the undo list held `mark` entries.
void PreferencesStore::Undo(std::size_t mark) {
    while (m_undo.size() > mark) {
        auto& entry = m_undo.back();
        if (auto* key = std::get_if<KeyBefore>(&entry)) {
            if (key->value)
                m_values.insert_or_assign(key->key, std::move(*key->value));
            else if (const auto it = m_values.find(key->key); it != m_values.end())
                m_values.erase(it);
            if (key->wasPending)
                m_changed.insert(key->key);
            else if (const auto it = m_changed.find(key->key); it != m_changed.end())
                m_changed.erase(it);
        } else {
            auto& all = std::get<AllBefore>(entry);
            m_values = std::move(all.values);
            m_changed = std::move(all.changed);
            m_clearAll = all.clearAll;
        }
        m_undo.pop_back();
    }
}

void PreferencesStore::Changed() {
    if (m_scopeDepth > 0) m_scopeWantsCommit = true;
}

void PreferencesStore::Flush() {
    if (m_scopeDepth > 0)
        m_scopeWantsCommit = true;
    else
        Commit();
}

void PreferencesStore::Commit() {
    if (m_changed.empty() && !m_clearAll) return;
    if (!m_db) {  // kept in memory only: there is nowhere to write
        m_changed.clear();
        m_clearAll = false;
        return;
    }
    Database& d = *m_db;
    int code = d.Run(d.begin.get());
    if (code == SQLITE_OK && m_clearAll) code = d.Run(d.eraseAll.get());
    for (auto key = m_changed.begin(); code == SQLITE_OK && key != m_changed.end(); ++key) {
        const auto it = m_values.find(*key);
        const auto bind = [&](sqlite3_stmt* statement) {
            sqlite3_bind_text64(statement, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
            if (it == m_values.end()) return statement;
            if (const int* i = std::get_if<int>(&it->second)) {
                sqlite3_bind_int(statement, 2, kStoredInt);
                sqlite3_bind_int64(statement, 3, *i);
            } else if (const float* f = std::get_if<float>(&it->second)) {
                sqlite3_bind_int(statement, 2, kStoredFloat);
                sqlite3_bind_int64(statement, 3, std::bit_cast<uint32_t>(*f));
                sqlite3_bind_double(statement, 4, *f);
            } else {
                const auto& text = std::get<std::string>(it->second);
                sqlite3_bind_int(statement, 2, kStoredText);
                sqlite3_bind_text64(statement, 5, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
            return statement;
        };
        if (it == m_values.end()) {
            code = d.Run(bind(d.erase.get()));
            continue;
        }
        // Most saves give a key a new value of the kind it had (the balance): an update that leaves the kind alone
        // skips the kind's check, which costs SQLite a temporary table at every write. A new key, or one that
        // changes kind, is inserted or replaced whole, check included.
        code = d.Run(bind(d.update.get()));
        if (code == SQLITE_OK && sqlite3_changes(d.db.get()) == 0) code = d.Run(bind(d.upsert.get()));
    }
    if (code == SQLITE_OK) code = d.Run(d.commit.get());
    if (code == SQLITE_OK) {
        m_changed.clear();
        m_clearAll = false;
        if (m_saveFailing) SavesWorkAgain();
        return;
    }
    const std::string cause = d.lastCause;
    if (!sqlite3_get_autocommit(d.db.get())) d.Run(d.rollback.get());
    SaveFailed(cause);
}

// Said once when saves start failing, not at every save while they go on failing.
void PreferencesStore::SaveFailed(const std::string& cause) {
    if (m_saveFailing) return;
    m_saveFailing = true;
    const auto pending = m_changed.size() + (m_clearAll ? 1 : 0);
    const std::string where = m_file.empty() ? "memory" : m_file.string();
    m_log.Error("Cannot save preferences to " + where + " (" + cause + "): " + std::to_string(pending) +
                (pending == 1 ? " change stays" : " changes stay") + " in memory and the next save tries again");
    m_saveNotice = "Your progress is not being saved: the save file " + where + " cannot be written (" + cause +
                   "). The game keeps what changed and tries again at each save.";
    if (m_notices) m_saveNoticeId = m_notices->Post(m_saveNotice);
}

void PreferencesStore::SavesWorkAgain() {
    m_saveFailing = false;
    m_log.Info("Preferences saved to " + (m_file.empty() ? std::string("memory") : m_file.string()) +
               " again: what waited in memory is on disk");
    if (m_notices && m_saveNoticeId != 0) m_notices->Dismiss(m_saveNoticeId);
    m_saveNoticeId = 0;
    m_saveNotice.clear();
}

void PreferencesStore::TellPlayerThrough(Notices* notices) {
    m_notices = notices;
    m_saveNoticeId = 0;
    if (!notices) return;
    if (!m_openNotice.empty()) notices->Post(m_openNotice);
    if (m_saveFailing) m_saveNoticeId = notices->Post(m_saveNotice);
}

std::vector<std::string> PreferencesStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_values.size());
    for (const auto& [key, value] : m_values) keys.push_back(key);
    return keys;
}

PreferencesStore::Kind PreferencesStore::KindOf(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return Kind::None;
    switch (it->second.index()) {
        case 0:
            return Kind::Int;
        case 1:
            return Kind::Float;
        default:
            return Kind::Text;
    }
}

const std::filesystem::path& PreferencesStore::File() const {
    return m_file;
}

PreferencesStore::Scope::Scope(PreferencesStore& store)
    : m_store(store), m_exceptionsAtStart(std::uncaught_exceptions()), m_undoMark(store.m_undo.size()) {
    ++m_store.m_scopeDepth;
}

PreferencesStore::Scope::~Scope() {
    PreferencesStore& store = m_store;
    // Ended by a fault midway: what the action did so far must not land, not even with a later save.
    if (std::uncaught_exceptions() > m_exceptionsAtStart) {
        if (store.m_undo.size() > m_undoMark) {
            store.Undo(m_undoMark);
            store.m_log.Warning(
                "A player action stopped by a fault midway: what it changed in the preferences is "
                "undone and not saved");
        }
        if (--store.m_scopeDepth > 0) return;
        store.m_scopeWantsCommit = false;
        store.m_undo.clear();
        return;
    }
    if (--store.m_scopeDepth > 0) return;
    store.m_undo.clear();
    if (!store.m_scopeWantsCommit) return;
    store.m_scopeWantsCommit = false;
    store.Commit();
}

}  // namespace carlot
