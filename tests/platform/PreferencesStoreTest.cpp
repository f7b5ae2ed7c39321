#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/core/Notices.h"
#include "platform/store/DataDir.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a comparison of two reads
// proves something only if the file is known to exist.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files the tests make are the user's only, as the game's own are: a wider one would be narrowed, with a warning.
void WriteFile(const fs::path& path, std::string_view bytes) {
    // The stream is a temporary, destroyed at the end of this statement: the bytes are flushed and
    // the file closed before the chmod below. Existing contents are replaced.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    chmod(path.c_str(), 0600);
}

// Runs raw SQL on a store file through a connection of its own, bypassing PreferencesStore. A
// failed ASSERT leaves just this helper, not the calling test; such asserts also force the return
// type to be void.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    chmod(file.c_str(), 0600);
}

// Directory iteration has no defined order, so the names are sorted to make two listings
// comparable with ==.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process, as the user `user` when one is given, and returns what it returned, or why the
// child did not finish.
std::string InChild(const std::function<std::string()>& body, std::optional<uid_t> user = std::nullopt) {
    // The report crosses from child to parent through this pipe, since after fork() neither
    // process sees changes in the other's memory.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(fds[0]);
        // The group has to change first: once setuid() has given up root, setgid() would be
        // refused.
        if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(3);
        const std::string report = body();
        // write() may take fewer bytes than asked, so the loop goes on from where the last call
        // stopped.
        for (std::size_t done = 0; done < report.size();) {
            const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
            if (n <= 0) _exit(4);
            done += static_cast<std::size_t>(n);
        }
        // _exit() skips static destructors and exit handlers, and does not flush stdio buffers
        // copied from the parent, which would print the parent's pending output twice.
        _exit(0);
    }
    ::close(fds[1]);
    // The parent has just closed its own copy of the write end. With that still open, the read
    // loop below would wait forever, as end of file comes when the last writer is gone.
    std::string report;
    char buffer[4096];
    // Reading comes before waitpid(): a child whose report is larger than the pipe's buffer would
    // block in write() while the parent blocked waiting for it to exit.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The raw wait status is printed, not the exit code: on Linux a child that left through
    // _exit(3) shows as 768, which is 3 shifted left by 8.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended with status " + std::to_string(status);
    return report;
}

// Opens the store as the game would, allowed `openFiles` more open files (-1: no limit) while it opens, and reports
// what the player and the log were told, then tries a save.
std::string OpenAndReport(const fs::path& file, int openFiles) {
    Log log;
    log.Quiet = true;
    Notices notices;
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    if (openFiles >= 0) {
        rlimit tight = saved;
        const int lowest = dup(0);  // the lowest file number not in use
        ::close(lowest);
        tight.rlim_cur = static_cast<rlim_t>(lowest + openFiles);
        setrlimit(RLIMIT_NOFILE, &tight);
    }
    PreferencesStore store(file, log);
    // Only the opening is limited: the sanitizers' own checks need files of their own.
    setrlimit(RLIMIT_NOFILE, &saved);
    store.TellPlayerThrough(&notices);
    std::string report = store.SavesToFile() ? "saves to its file\n" : "in memory only\n";
    report += "balance " + std::to_string(store.GetFloat("PlayerBalance", -1)) + "\n";
    store.SetFloat("PlayerBalance", 1);
    store.Flush();
    for (const auto& line : log.Captured()) report += std::string(LogLevelName(line.level)) + ": " + line.text + "\n";
    for (const auto& notice : notices.Shown()) report += "notice: " + notice.Text + "\n";
    return report;
}

// Serves as both user and group number: InChild gives it to setgid() and setuid(), and the test
// hands files over with it in both places of chown().
constexpr uid_t kNobody = 65534;

// The mask 07777 drops the file type but keeps the sticky, setuid and setgid bits, so a shared
// folder reads as 01777 and not 0777. A path that cannot be examined gives 0.
unsigned Mode(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Gives each test a fresh private folder and a log that is captured rather than printed. Stores
// are opened through Open(), often while another one is still alive on the same file, to see what
// has really been committed.
class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() overwrites the six X characters in place, so it needs a writable string, and
        // the name is copied to Dir after the call. It creates the folder with mode 0700, so the
        // store finds nothing to narrow.
        std::string pattern = (fs::temp_directory_path() / "carlot-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        log.Quiet = true;
    }
    void TearDown() override { fs::remove_all(Dir); }
    // Starts a round of a table-driven test with nothing left over: companion files, moved-aside
    // copies, and any owner or mode set on the folder go with it. The modes are set by hand
    // because create_directory() follows the umask, and a wider folder would add a warning to the
    // log.
    void EmptyDir() {
        fs::remove_all(Dir);
        fs::create_directory(Dir);
        fs::permissions(Dir, fs::perms::owner_all);
    }

    fs::path File() const { return Dir / "preferences.sqlite"; }
    // The store logs to the fixture's log, so lines from several opens gather there in order.
    std::unique_ptr<PreferencesStore> Open() { return std::make_unique<PreferencesStore>(File(), log); }

    // Runs `body` in a child process that then dies by SIGKILL, as a crash or a killed game would.
    void InChildThatIsKilled(const std::function<void(PreferencesStore&)>& body) {
        // SIGKILL cannot be caught, so no destructor runs in the child: the store is not closed
        // and open scopes do not end. What the parent reads later is what had reached the file or
        // its log by then.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log childLog;
            childLog.Quiet = true;
            PreferencesStore store(File(), childLog);
            // The body may kill the process itself, for instance while a scope is open; the kill
            // below then is not reached.
            body(store);
            kill(getpid(), SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Tells the wanted death from any other: a child that crashed or exited on its own would
        // leave a file state that proves nothing about the kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }

    fs::path Dir;
    Log log;
};

// Runs `body` while no file may be written past its first byte, as on a full disk: this holds even for root. It
// holds for a redirected test output too, so `body` makes no test assertions.
void WithWritesFailing(const std::function<void()>& body) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // A soft limit of one byte lets a file be opened or created, while a write beyond that byte
    // fails with EFBIG, "File too large". The hard limit is untouched, so the old value can be put
    // back.
    tight.rlim_cur = 1;
    // Without this, the first write over the limit would kill the process by SIGXFSZ instead of
    // returning an error. It is set before the limit drops and restored after the limit is raised.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    body();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

TEST_F(PreferencesStoreTest, EveryKindRoundTripsThroughAReopenLiterally) {
    const struct {
        std::string key;
        PreferencesStore::Kind kind;
        int i = 0;
        float f = 0;
        std::string text;
    } cases[] = {
        {"PlayerBalance", PreferencesStore::Kind::Float, 0, 5000.0f, ""},
        {"Tenth", PreferencesStore::Kind::Float, 0, 0.1f, ""},
        {"NegativeZero", PreferencesStore::Kind::Float, 0, -0.0f, ""},
        {"NaN", PreferencesStore::Kind::Float, 0, std::bit_cast<float>(0x7fc01234u), ""},
        {"Infinity", PreferencesStore::Kind::Float, 0, -std::numeric_limits<float>::infinity(), ""},
        {"Tiny", PreferencesStore::Kind::Float, 0, std::numeric_limits<float>::denorm_min(), ""},
        {"IntMin", PreferencesStore::Kind::Int, std::numeric_limits<int>::min(), 0, ""},
        {"IntMax", PreferencesStore::Kind::Int, std::numeric_limits<int>::max(), 0, ""},
        {"Empty", PreferencesStore::Kind::Text, 0, 0, ""},
        {"CarList", PreferencesStore::Kind::Text, 0, 0, R"([{"id":3,"name":"Ford \"Fiesta\""}])"},
        {"Unicode ключ 車", PreferencesStore::Kind::Text, 0, 0, "ünïcödé 🚗"},
        {std::string("nul\0inside", 10), PreferencesStore::Kind::Text, 0, 0, std::string("a\0b", 3)},
        {"'); DROP TABLE prefs; --", PreferencesStore::Kind::Text, 0, 0, "'; DELETE FROM prefs; --"},
        {"\"quoted\" key % _ ?1 :name", PreferencesStore::Kind::Int, 42, 0, ""},
        {"", PreferencesStore::Kind::Int, 7, 0, ""},
        {"Long", PreferencesStore::Kind::Text, 0, 0, std::string(300'000, 'x')},
    };
    {
        auto store = Open();
        for (const auto& c : cases) {
            if (c.kind == PreferencesStore::Kind::Int) store->SetInt(c.key, c.i);
            if (c.kind == PreferencesStore::Kind::Float) store->SetFloat(c.key, c.f);
            if (c.kind == PreferencesStore::Kind::Text) store->SetString(c.key, c.text);
        }
        store->Flush();
    }
    auto store = Open();
    std::vector<std::string> expectedKeys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        expectedKeys.push_back(c.key);
        ASSERT_EQ(store->KindOf(c.key), c.kind);
        EXPECT_EQ(store->GetInt(c.key, -1), c.kind == PreferencesStore::Kind::Int ? c.i : -1);
        EXPECT_EQ(Bits(store->GetFloat(c.key, -1)), Bits(c.kind == PreferencesStore::Kind::Float ? c.f : -1));
        EXPECT_EQ(store->GetString(c.key, "?"), c.kind == PreferencesStore::Kind::Text ? c.text : "?");
    }
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(store->Keys(), expectedKeys);
    EXPECT_TRUE(log.Captured().empty());
}

TEST_F(PreferencesStoreTest, OnlySavedChangesSurviveAReopen) {
    {
        auto store = Open();
        store->SetFloat("PlayerBalance", 5000);
        store->SetInt("CarsOwned", 1);
        store->Flush();
        store->SetFloat("PlayerBalance", 1200);
        store->SetString("CarList", "[3]");
        store->DeleteKey("CarsOwned");
        EXPECT_EQ(store->GetFloat("PlayerBalance"), 1200.0f);  // reads see pending changes at once
    }
    auto store = Open();
    EXPECT_EQ(store->GetFloat("PlayerBalance"), 5000.0f);
    EXPECT_EQ(store->GetInt("CarsOwned"), 1);
    EXPECT_FALSE(store->HasKey("CarList"));
}

TEST_F(PreferencesStoreTest, WrongKindReadsAsDefaultAndAnotherKindReplaces) {
    auto store = PreferencesStore::InMemory(log);
    EXPECT_TRUE(store->File().empty());
    EXPECT_EQ(store->KindOf("Missing"), PreferencesStore::Kind::None);
    EXPECT_EQ(store->GetInt("Missing", 3), 3);
    EXPECT_EQ(store->GetString("Missing", "none"), "none");

    store->SetFloat("Balance", 12.5f);
    EXPECT_EQ(store->GetInt("Balance", 7), 7);
    EXPECT_EQ(store->GetString("Balance", "d"), "d");
    EXPECT_EQ(store->GetFloat("Balance", 1), 12.5f);

    store->SetString("Balance", "12.5");
    store->Flush();
    EXPECT_EQ(store->KindOf("Balance"), PreferencesStore::Kind::Text);
    EXPECT_EQ(store->GetFloat("Balance", -1), -1.0f);
    store->SetInt("Balance", 12);
    EXPECT_EQ(store->GetString("Balance", "d"), "d");
    EXPECT_EQ(store->GetInt("Balance"), 12);
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"Balance"});
}

TEST_F(PreferencesStoreTest, DeletesReachTheFileOnlyWhenSaved) {
    {
        auto store = Open();
        for (const char* key : {"A", "B", "C"}) store->SetInt(key, 1);
        store->Flush();
        store->DeleteKey("B");
        store->DeleteKey("NeverSet");
        store->Flush();
    }
    {
        auto store = Open();
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "C"}));
        store->DeleteAll();
        EXPECT_TRUE(store->Keys().empty());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "C"}));  // DeleteAll was never saved
        store->DeleteAll();
        store->SetInt("D", 4);
        store->Flush();
    }
    EXPECT_EQ(Open()->Keys(), std::vector<std::string>{"D"});
}

// A store of 400 keys, as a long game leaves it.
void MakeBigStore(const fs::path& f) {
    Log quiet;
    quiet.Quiet = true;
    PreferencesStore store(f, quiet);
    for (int i = 0; i < 400; ++i) store.SetString("Key" + std::to_string(i), std::string(40, 'v'));
    store.Flush();
}

TEST_F(PreferencesStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"garbage bytes", [](const fs::path& f) { WriteFile(f, std::string(5000, '\x5a') + "not a database"); }},
        {"damaged pages",
         [](const fs::path& f) {
             MakeBigStore(f);
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 + 10);
             file.write(std::string(3000, '\xff').data(), 3000);
         }},
        {"cut short",
         [](const fs::path& f) {
             MakeBigStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyDir();
        c.make(File());
        const std::string damaged = ReadFile(File());
        const fs::path aside = File().string() + ".corrupt-1";
        {
            Notices notices;
            auto store = Open();
            store->TellPlayerThrough(&notices);
            const auto lines = log.TakeCaptured();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, LogLevel::Error);
            EXPECT_EQ(lines[0].text.find('\n'), std::string::npos) << lines[0].text;
            EXPECT_NE(lines[0].text.find("Preferences file " + File().string() + " cannot be used ("),
                      std::string::npos)
                << lines[0].text;
            EXPECT_NE(lines[0].text.find("moved it to " + aside.string() + " and started with empty preferences"),
                      std::string::npos)
                << lines[0].text;
            ASSERT_EQ(notices.Shown().size(), 1u);
            EXPECT_EQ(notices.Shown()[0].Text.rfind(
                          "Your saved game could not be read: the save file " + File().string() + " is damaged (", 0),
                      0u)
                << notices.Shown()[0].Text;
            EXPECT_NE(notices.Shown()[0].Text.find("It was kept as " + aside.string() + ", and a new game started."),
                      std::string::npos);
            EXPECT_EQ(ReadFile(aside), damaged);
            EXPECT_TRUE(store->SavesToFile());
            EXPECT_TRUE(store->Keys().empty());
            store->SetInt("CarsOwned", 2);
            store->Flush();
        }
        EXPECT_EQ(Open()->GetInt("CarsOwned"), 2);
        EXPECT_TRUE(log.TakeCaptured().empty());
    }
}

// Every way we can make a store fail to open that is not damage. Each keeps the file exactly as it was, runs on
// preferences in memory, and says so once: one error line, one notice to the player.
TEST_F(PreferencesStoreTest, OpenFailureThatIsNotDamageKeepsTheFileAndRunsInMemory) {
    const bool root = geteuid() == 0;
    sqlite3* holder = nullptr;  // another program's connection, for the busy case
    const struct {
        const char* name;
        const char* why;                                ///< the cause given in the log line and the notice
        std::function<void(const fs::path&)> make;      ///< in the parent, on the saved store
        int openFiles = -1;                             ///< more files the store may open (-1: no limit)
        bool asOtherUser = false;                       ///< root runs the child as nobody, whose files these are
        std::function<void(const fs::path&)> fix = {};  ///< puts things right, when the saves are still there
    } cases[] = {
        {"too many open files, at the first file", "cannot be opened (cannot create it: Too many open files)",
         [](const fs::path&) {}, 0, false, [](const fs::path&) {}},
        {"too many open files, at the write-ahead log",
         "cannot be opened (unable to open database file: Too many open files)", [](const fs::path&) {}, 1, false,
         [](const fs::path&) {}},
        {"too many open files, at the shared index",
         "cannot be opened (unable to open database file: Too many open files)", [](const fs::path&) {}, 2, false,
         [](const fs::path&) {}},
        {"a store of another user (left by a run as root)",
         "cannot be opened (unable to open database file: Permission denied)",
         [root](const fs::path& f) {
             // The folder is the player's, the file root's; a user who is not root can only lock themselves out.
             if (root ? chown(f.c_str(), 0, 0) != 0 : chmod(f.c_str(), 0) != 0) ADD_FAILURE() << "cannot set it up";
         },
         -1, true, [](const fs::path& f) { chmod(f.c_str(), 0600); }},
        {"a read-only store", "cannot be opened (the file is read-only for this user)",
         [](const fs::path& f) { chmod(f.c_str(), 0400); }, -1, true,
         [](const fs::path& f) { chmod(f.c_str(), 0600); }},
        {"a read-only folder", "cannot be opened (attempt to write a readonly database)",
         [](const fs::path& f) { chmod(f.parent_path().c_str(), 0500); }, -1, true,
         [](const fs::path& f) { chmod(f.parent_path().c_str(), 0700); }},
        {"another program holding it", "is in use by another program (database is locked); close the other copy",
         [&holder](const fs::path& f) {
             sqlite3_open(f.c_str(), &holder);
             sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         },
         -1, false,
         [&holder](const fs::path&) {
             sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(holder);
         }},
        {"a later version of the store",
         "cannot be used (not a Carlot preferences store: its schema version is 2, this game reads 1) and is left "
         "as it is",
         [](const fs::path& f) { Sql(f, "PRAGMA user_version = 2"); }, -1, false,
         [](const fs::path& f) { Sql(f, "PRAGMA user_version = 1"); }},
        {"another program's database",
         "cannot be used (not a Carlot preferences store: its application id is 0) and is left as it is",
         [](const fs::path& f) {
             fs::remove(f);
             Sql(f, "CREATE TABLE cars(id INTEGER, name TEXT)");
         }},
        {"a prefs table of other columns",
         "cannot be used (not a Carlot preferences store: its prefs table has other columns) and is left as it is",
         [](const fs::path& f) {
             fs::remove(f);
             Sql(f,
                 "CREATE TABLE prefs(key TEXT, value TEXT); PRAGMA application_id = 1130459756;"
                 "PRAGMA user_version = 1");
         }},
        {"a folder in its place", "cannot be opened (unable to open database file: Is a directory)",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyDir();
        {
            auto store = Open();
            store->SetFloat("PlayerBalance", 1234);
            store->Flush();
        }
        // Root reads and writes whatever the modes say: the player is played by nobody, whose folder this is.
        std::optional<uid_t> user;
        if (c.asOtherUser && root) {
            if (chown(Dir.c_str(), kNobody, kNobody) != 0 || chown(File().c_str(), kNobody, kNobody) != 0)
                GTEST_SKIP() << "root cannot hand the folder to nobody here";
            user = kNobody;
        }
        c.make(File());
        const std::string before = fs::is_regular_file(File()) ? ReadFile(File()) : "";
        const auto listed = Listing(Dir);
        const std::string report = InChild([&] { return OpenAndReport(File(), c.openFiles); }, user);
        const std::string logLine = "error: Preferences file " + File().string() + " " + c.why;
        const std::string notice =
            "notice: Your progress will not be saved this run: the save file " + File().string() + " " + c.why;
        EXPECT_EQ(report.rfind("in memory only\nbalance -1.000000\n" + logLine, 0), 0u) << report;
        EXPECT_NE(report.find(": this run keeps preferences in memory only\n" + notice), std::string::npos) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 4) << report;  // one line of each, nothing more

        if (fs::is_regular_file(File())) {
            EXPECT_TRUE(ReadFile(File()) == before) << "the file changed";
        }
        EXPECT_EQ(Listing(Dir), listed);
        if (c.fix) {
            c.fix(File());
            EXPECT_EQ(Open()->GetFloat("PlayerBalance"), 1234.0f);
        }
        log.TakeCaptured();
    }
}

TEST_F(PreferencesStoreTest, EachUnusableFileGetsItsOwnPlaceAside) {
    const std::string garbage = "this was never a database, just text the player pasted here";
    WriteFile(File(), garbage);
    // The returned store is a temporary and is destroyed at the end of this statement, so no
    // connection is open when the path is overwritten below.
    Open();
    WriteFile(File(), garbage + " again");
    Open();
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 2u);
    // The first free number is used: .corrupt-1 exists from the first round, so the second file
    // becomes .corrupt-2 and the earlier copy is not overwritten.
    EXPECT_EQ(lines[1].text, "Preferences file " + File().string() +
                                 " cannot be used (file is not a database): moved it to " + File().string() +
                                 ".corrupt-2 and started with empty preferences");
    EXPECT_EQ(ReadFile(File().string() + ".corrupt-1"), garbage);
    EXPECT_EQ(ReadFile(File().string() + ".corrupt-2"), garbage + " again");
}

TEST_F(PreferencesStoreTest, ScopeCommitsOnceWhenTheOutermostEnds) {
    auto store = Open();
    store->SetFloat("PlayerBalance", 5000);
    store->Flush();
    {
        PreferencesStore::Scope purchase(*store);
        store->SetFloat("PlayerBalance", 3800);
        store->Flush();
        {
            PreferencesStore::Scope addCar(*store);
            store->SetString("CarList", "[7]");
            store->Flush();
        }
        EXPECT_EQ(Open()->GetFloat("PlayerBalance"), 5000.0f);
        EXPECT_FALSE(Open()->HasKey("CarList"));
        store->SetInt("CarsOwned", 1);  // no Flush(): the scope still commits what was set inside it
    }
    auto durable = Open();
    EXPECT_EQ(durable->GetFloat("PlayerBalance"), 3800.0f);
    EXPECT_EQ(durable->GetString("CarList"), "[7]");
    EXPECT_EQ(durable->GetInt("CarsOwned"), 1);
}

TEST_F(PreferencesStoreTest, ScopeThatChangesNothingCommitsNothing) {
    auto store = Open();
    // Set outside a scope and not saved. Ending a scope that changed nothing must not act as a
    // save for it.
    store->SetInt("Pending", 1);
    { PreferencesStore::Scope look(*store); }
    EXPECT_FALSE(Open()->HasKey("Pending"));
}

TEST_F(PreferencesStoreTest, KilledProcessKeepsExactlyWhatWasSaved) {
    const struct {
        const char* name;
        std::function<void(PreferencesStore&)> beforeKill;
        float balance;
        bool hasCarList;
    } cases[] = {
        {"killed right after Save",
         [](PreferencesStore& s) {
             s.SetFloat("PlayerBalance", 3800);
             s.SetString("CarList", "[7]");
             s.Flush();
         },
         3800, true},
        {"killed between Set and Save", [](PreferencesStore& s) { s.SetFloat("PlayerBalance", 3800); }, 5000, false},
        {"killed inside a scope after its saves",
         [](PreferencesStore& s) {
             PreferencesStore::Scope purchase(s);
             s.SetFloat("PlayerBalance", 3800);
             s.Flush();
             s.SetString("CarList", "[7]");
             s.Flush();
             kill(getpid(), SIGKILL);
         },
         5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(File());
        {
            auto store = Open();
            store->SetFloat("PlayerBalance", 5000);
            store->Flush();
        }
        InChildThatIsKilled(c.beforeKill);
        auto store = Open();
        EXPECT_EQ(store->GetFloat("PlayerBalance"), c.balance);
        EXPECT_EQ(store->HasKey("CarList"), c.hasCarList);
    }
    EXPECT_TRUE(log.Captured().empty());
}

// A save costs one write and one sync of blocks the log already has: the log gets its room (real blocks, not a hole)
// when the store opens, and wraps around within it, however many saves a session makes.
TEST_F(PreferencesStoreTest, SavesRewriteTheLogInPlace) {
    {
        auto earlier = Open();
        earlier->SetFloat("PlayerBalance", 5000);
        earlier->Flush();
    }
    const fs::path wal = File().string() + "-wal";
    auto store = Open();
    struct stat opened {};
    ASSERT_EQ(stat(wal.c_str(), &opened), 0);
    EXPECT_GE(opened.st_size, 100 * 4096) << "the log has no room before the first save";
    EXPECT_GE(opened.st_blocks * 512, opened.st_size) << "the log's room is a hole: each save would fill it in";
    for (int i = 1; i <= 1000; ++i) {
        store->SetFloat("PlayerBalance", static_cast<float>(i));
        if (i % 250 == 0 && i < 1000) store->SetString("Custom", std::to_string(i));  // a new key, new values
        if (i == 900) store->SetInt("Custom", 900);                                   // and another kind
        store->Flush();
    }
    EXPECT_EQ(fs::file_size(wal), static_cast<std::uintmax_t>(opened.st_size)) << "the log grew";
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetFloat("PlayerBalance"), 1000.0f);
    EXPECT_EQ(reopened->KindOf("Custom"), PreferencesStore::Kind::Int);
    EXPECT_EQ(reopened->GetInt("Custom"), 900);
    EXPECT_TRUE(log.Captured().empty());
}

namespace {

// Kills the process, as a crash or a power cut would, when SQLite is about to make one write more than allowed.
long g_writesAllowed = -1;  ///< -1: no limit
// The function SQLite used before the replacement, kept so that writes can be passed on. It is set
// in the forked child, so the parent's copy stays null and its SQLite unaltered.
sqlite3_syscall_ptr g_pwrite64 = nullptr;

// The count is checked before the write: with 2 allowed, two writes go through and the third kills
// the process without reaching the file. At -1 neither test applies and writes pass uncounted.
ssize_t CrashingPwrite64(int fd, const void* data, size_t size, off_t offset) {
    if (g_writesAllowed == 0) kill(getpid(), SIGKILL);
    if (g_writesAllowed > 0) --g_writesAllowed;
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(g_pwrite64)(fd, data, size, offset);
}

}  // namespace

// Saves in a row cross a checkpoint of the log into the file and the log's wrap to its start. Killed at any write
// of theirs, the store holds the last save that returned, or the one under way, and nothing else.
TEST_F(PreferencesStoreTest, KilledAtAnyWriteAcrossTheLogsWrapKeepsTheLastSave) {
    // A log that still holds a commit, shorter than the room the store gives it (an older copy of the game killed
    // midway): the room is added after it, and the commit is kept.
    {
        auto store = Open();
        store->SetFloat("PlayerBalance", 5000);
        store->Flush();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(File().c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; UPDATE prefs SET ival = 1, fval = NULL WHERE key = 'PlayerBalance'",
                     nullptr, nullptr, nullptr);
        kill(getpid(), SIGKILL);
    }
    waitpid(child, nullptr, 0);
    ASSERT_GT(fs::file_size(File().string() + "-wal"), 0u);
    EXPECT_EQ(Bits(Open()->GetFloat("PlayerBalance", -1)), 1u);

    constexpr int kSavesBefore = 120, kSavesAfter = 30;
    int killed = 0;
    for (long writes = 0; writes < 3 * kSavesAfter; ++writes) {
        SCOPED_TRACE("killed at write " + std::to_string(writes + 1) + " after the first saves");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ::close(fds[0]);
            sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
            g_pwrite64 = vfs->xGetSystemCall(vfs, "pwrite64");
            vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&CrashingPwrite64));
            Log childLog;
            childLog.Quiet = true;
            PreferencesStore store(File(), childLog);
            for (int i = 1; i <= kSavesBefore + kSavesAfter; ++i) {
                if (i == kSavesBefore + 1) g_writesAllowed = writes;
                store.SetInt("Saves", i);
                store.Flush();
                if (::write(fds[1], &i, sizeof i) != sizeof i) _exit(4);  // this save has returned
            }
            _exit(0);
        }
        ::close(fds[1]);
        int returned = 0;
        for (int i; ::read(fds[0], &i, sizeof i) == sizeof i;) returned = i;
        ::close(fds[0]);
        int status = 0;
        waitpid(saver, &status, 0);
        if (!WIFSIGNALED(status)) break;  // every save went through
        ++killed;
        const int found = Open()->GetInt("Saves");
        EXPECT_TRUE(found == returned || found == returned + 1) << "found " << found << ", returned " << returned;
    }
    EXPECT_GT(killed, kSavesAfter) << "the saves after the first ones write more than once each";
    EXPECT_TRUE(log.Captured().empty());
}

TEST_F(PreferencesStoreTest, FailedSaveIsToldOnceAndKeptPendingForTheNextSave) {
    Notices notices;
    auto store = Open();
    store->TellPlayerThrough(&notices);
    store->SetInt("CarsOwned", 1);
    store->Flush();
    store->SetInt("CarsOwned", 2);
    store->SetString("CarList", std::string(100'000, 'c'));

    WithWritesFailing([&] {
        store->Flush();
        store->SetFloat("PlayerBalance", 10);
        store->Flush();  // still failing: nothing more is said
    });

    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("Cannot save preferences to " + File().string() + " (", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find("File too large"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("2 changes stay in memory and the next save tries again"), std::string::npos);
    ASSERT_EQ(notices.Shown().size(), 1u);
    EXPECT_EQ(notices.Shown()[0].Text.rfind(
                  "Your progress is not being saved: the save file " + File().string() + " cannot be written (", 0),
              0u)
        << notices.Shown()[0].Text;
    EXPECT_NE(notices.Shown()[0].Text.find("). The game keeps what changed and tries again at each save."),
              std::string::npos);
    EXPECT_EQ(store->GetInt("CarsOwned"), 2);
    EXPECT_EQ(Open()->GetInt("CarsOwned"), 1);
    EXPECT_FALSE(Open()->HasKey("CarList"));

    store->Flush();
    const auto again = log.TakeCaptured();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text, "Preferences saved to " + File().string() + " again: what waited in memory is on disk");
    EXPECT_TRUE(notices.Shown().empty());
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("CarsOwned"), 2);
    EXPECT_EQ(reopened->GetString("CarList").size(), 100'000u);
    EXPECT_EQ(reopened->GetFloat("PlayerBalance"), 10.0f);
}

TEST_F(PreferencesStoreTest, FullDiskAtOpenLeavesTheFileInPlace) {
    {
        auto store = Open();
        store->SetFloat("PlayerBalance", 5000);
        store->Flush();
    }
    const std::string before = ReadFile(File());
    std::unique_ptr<PreferencesStore> store;
    WithWritesFailing([&] { store = Open(); });
    EXPECT_FALSE(store->SavesToFile());
    EXPECT_FALSE(store->HasKey("PlayerBalance"));
    store->SetFloat("PlayerBalance", 1);
    store->Flush();
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.rfind("Preferences file " + File().string() + " cannot be opened (", 0), 0u)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find("): this run keeps preferences in memory only"), std::string::npos);
    Notices notices;  // connected late: what happened at the opening is told at once
    store->TellPlayerThrough(&notices);
    ASSERT_EQ(notices.Shown().size(), 1u);
    EXPECT_EQ(
        notices.Shown()[0].Text.rfind(
            "Your progress will not be saved this run: the save file " + File().string() + " cannot be opened (", 0),
        0u);
    EXPECT_FALSE(fs::exists(File().string() + ".corrupt-1"));
    EXPECT_EQ(ReadFile(File()), before);
    store.reset();
    EXPECT_EQ(Open()->GetFloat("PlayerBalance"), 5000.0f);
}

// An action that throws midway, as a fault in the game's code would: the scope it ran in must not commit what it
// had done so far, and what the game reads afterwards is what was there before it.
TEST_F(PreferencesStoreTest, ScopeEndedByAnExceptionLandsNothingOfIt) {
    auto store = Open();
    store->SetFloat("PlayerBalance", 20000);
    store->SetString("CarList", "[]");
    store->SetInt("Car07", 0);
    store->Flush();
    store->SetString("Custom", "pending before the action");  // not saved yet: stays pending, not lost
    const auto purchase = [&](bool clearsEverything) {
        PreferencesStore::Scope action(*store);
        store->SetFloat("PlayerBalance", 7000);
        store->Flush();
        {
            PreferencesStore::Scope addCar(*store);
            store->SetString("CarList", "[7]");
            store->SetInt("Car07", 2);
            store->DeleteKey("Custom");
            if (clearsEverything) store->DeleteAll();
            store->SetInt("CarsOwned", 1);
            store->Flush();
        }
        throw std::runtime_error("the car's record cannot be written");
    };
    for (bool clearsEverything : {false, true}) {
        SCOPED_TRACE(clearsEverything ? "with DeleteAll" : "key by key");
        EXPECT_THROW(purchase(clearsEverything), std::runtime_error);
        EXPECT_EQ(store->GetFloat("PlayerBalance"), 20000.0f);
        EXPECT_EQ(store->GetString("CarList"), "[]");
        EXPECT_EQ(store->GetInt("Car07", -1), 0);
        EXPECT_FALSE(store->HasKey("CarsOwned"));
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Car07", "CarList", "Custom", "PlayerBalance"}));
        const auto lines = log.TakeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text,
                  "A player action stopped by a fault midway: what it changed in the preferences is undone and not "
                  "saved");
        auto durable = Open();
        EXPECT_EQ(durable->GetFloat("PlayerBalance"), 20000.0f);
        EXPECT_EQ(durable->GetString("CarList"), "[]");
        EXPECT_FALSE(durable->HasKey("CarsOwned"));
    }
    store->Flush();  // a later save brings nothing of the failed actions, only what was pending before them
    auto durable = Open();
    EXPECT_EQ(durable->GetFloat("PlayerBalance"), 20000.0f);
    EXPECT_EQ(durable->GetInt("Car07", -1), 0);
    EXPECT_EQ(durable->GetString("Custom"), "pending before the action");
    EXPECT_FALSE(durable->HasKey("CarsOwned"));

    // A fault caught inside an action undoes only its own part; the action still lands. A scope opened while an
    // exception is already on its way (in a destructor) is not ended by it, and commits.
    {
        PreferencesStore::Scope action(*store);
        store->SetFloat("PlayerBalance", 19990);
        try {
            PreferencesStore::Scope wash(*store);
            store->SetString("Car07Dirty", "No");
            throw std::runtime_error("no water");
        } catch (const std::runtime_error&) {
        }
    }
    struct SavesWhileUnwinding {
        PreferencesStore& store;
        ~SavesWhileUnwinding() {
            PreferencesStore::Scope quitting(store);
            store.SetInt("FirstVisit", 1);
        }
    };
    try {
        SavesWhileUnwinding guard{*store};
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    durable = Open();
    EXPECT_EQ(durable->GetFloat("PlayerBalance"), 19990.0f);
    EXPECT_FALSE(durable->HasKey("Car07Dirty"));
    EXPECT_EQ(durable->GetInt("FirstVisit"), 1);
}

TEST_F(PreferencesStoreTest, SymbolicLinkAtTheStorePathIsNeverFollowed) {
    const fs::path elsewhere = Dir / "elsewhere";
    fs::create_directory(elsewhere);
    const struct {
        const char* name;
        fs::path link;    ///< the path that is a link
        fs::path target;  ///< where it points
        bool targetExists;
    } cases[] = {
        {"a dangling link", File(), elsewhere / "made-by-the-game.sqlite", false},
        {"a link to another store", File(), elsewhere / "other.sqlite", true},
        {"a linked write-ahead log", File().string() + "-wal", elsewhere / "log", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(Dir))
            if (entry.path() != elsewhere) fs::remove_all(entry.path());
        fs::remove_all(elsewhere / "made-by-the-game.sqlite");
        if (c.link != File()) {
            auto store = Open();
            store->SetFloat("PlayerBalance", 1234);
            store->Flush();
        }
        if (c.targetExists) {
            PreferencesStore other(elsewhere / "other.sqlite", log);
            other.SetFloat("PlayerBalance", 99);
            other.Flush();
            WriteFile(elsewhere / "log", "");
        }
        fs::create_symlink(c.target, c.link);
        const std::string targetBefore = c.targetExists ? ReadFile(c.target) : "";
        log.TakeCaptured();

        Notices notices;
        auto store = Open();
        store->TellPlayerThrough(&notices);
        store->SetFloat("PlayerBalance", 1);
        store->Flush();
        EXPECT_FALSE(store->SavesToFile());
        const std::string why = c.link == File() ? "is a symbolic link, which the game does not follow"
                                                 : "cannot be used: " + c.link.string() +
                                                       " is a symbolic link, which the game does not follow";
        const auto lines = log.TakeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text,
                  "Preferences file " + File().string() + " " + why + ": this run keeps preferences in memory only");
        ASSERT_EQ(notices.Shown().size(), 1u);
        EXPECT_EQ(notices.Shown()[0].Text,
                  "Your progress will not be saved this run: the save file " + File().string() + " " + why + ".");
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::exists(c.target), c.targetExists);
        EXPECT_TRUE(!c.targetExists || ReadFile(c.target) == targetBefore) << "the link's target changed";
    }
}

TEST_F(PreferencesStoreTest, FolderAndStoreOpenToOthersAreNarrowed) {
    {
        auto store = Open();
        store->SetFloat("PlayerBalance", 1234);
        store->Flush();
    }
    WriteFile(File().string() + "-wal", "");
    chmod(Dir.c_str(), 0755);
    chmod(File().c_str(), 0644);
    chmod((File().string() + "-wal").c_str(), 0666);
    {
        auto store = Open();
        EXPECT_EQ(store->GetFloat("PlayerBalance"), 1234.0f);
        store->SetFloat("PlayerBalance", 1);
        store->Flush();
    }
    EXPECT_EQ(Mode(Dir), 0700u);
    EXPECT_EQ(Mode(File()), 0600u);
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].text,
              "The data folder " + Dir.string() + " was open to other users (mode 0755): narrowed it to 0700");
    EXPECT_EQ(lines[1].text,
              "Preferences file " + File().string() + " was readable by other users (mode 0644): narrowed it to 0600");
    EXPECT_EQ(lines[2].text, "Preferences file " + File().string() +
                                 "-wal was readable by other users (mode 0666): narrowed it to 0600");

    // A shared folder such as /tmp, given as the data folder, keeps its modes: others would be locked out of it.
    const fs::path shared = Dir / "shared";
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    EXPECT_TRUE(EnsureUserOnlyDir(shared, log));
    EXPECT_EQ(Mode(shared), 01777u);
    EXPECT_TRUE(log.Captured().empty());
}

TEST_F(PreferencesStoreTest, FolderAndFilesAreForTheUserOnly) {
    const fs::path file = Dir / "share" / "carlot" / "preferences.sqlite";
    PreferencesStore store(file, log);
    store.SetInt("CarsOwned", 1);
    store.Flush();
    EXPECT_EQ(Mode(Dir / "share"), 0700u);
    EXPECT_EQ(Mode(Dir / "share" / "carlot"), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    for (const char* companion : {"-wal", "-shm"}) {
        SCOPED_TRACE(companion);
        ASSERT_TRUE(fs::exists(file.string() + companion));
        EXPECT_EQ(Mode(file.string() + companion), 0600u);
    }
    EXPECT_TRUE(log.Captured().empty());
}

TEST_F(PreferencesStoreTest, DataFolderThatCannotBeMadeIsReported) {
    WriteFile(Dir / "occupied", "a file where a folder should go");
    // The path asked for lies below a plain file. The message must name that file, which is what
    // the player has to move, and not just the folder that could not be made.
    EXPECT_FALSE(EnsureUserOnlyDir(Dir / "occupied" / "carlot", log));
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Cannot use " + (Dir / "occupied" / "carlot").string() +
                                 " as the data folder: " + (Dir / "occupied").string() +
                                 " is a file, not a folder; move it away or pass another --data-dir");

    EXPECT_TRUE(EnsureUserOnlyDir(Dir / "ok", log));
    EXPECT_TRUE(EnsureUserOnlyDir(Dir / "ok", log));  // already there
    EXPECT_TRUE(log.Captured().empty());
}

// The environment belongs to the whole process, so the two variables are put back after each test
// for those that run later.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A variable that is not set leaves its optional empty, which TearDown turns back into
        // unset rather than into an empty string.
        for (auto& [name, value] : m_saved)
            if (const char* now = std::getenv(name)) value = now;
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) SetEnv(name, value ? value->c_str() : nullptr);
    }
    // A null value unsets the variable. That differs from "", and the table below tests both.
    static void SetEnv(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    // A test that changes another variable has to add it here and raise the array size, or its
    // change would leak into later tests.
    std::pair<const char*, std::optional<std::string>> m_saved[2] = {{"HOME", {}}, {"XDG_DATA_HOME", {}}};
};

TEST_F(DataDirTest, FlagThenXdgThenHome) {
    // The rows go down the order of choice. A flag is used as given, without /carlot added, while
    // the environment's folders get the program's own folder below them. An empty or relative
    // XDG_DATA_HOME counts as unset and HOME decides.
    const struct {
        const char* name;
        std::optional<fs::path> flag;
        const char* xdg;  ///< nullptr: unset
        const char* expected;
    } cases[] = {
        {"flag wins", fs::path("/games/carlot-data"), "/xdg", "/games/carlot-data"},
        {"relative flag kept as given", fs::path("run-data"), "/xdg", "run-data"},
        {"xdg set", std::nullopt, "/xdg", "/xdg/carlot"},
        {"xdg empty", std::nullopt, "", "/home/player/.local/share/carlot"},
        {"xdg relative is ignored", std::nullopt, "data", "/home/player/.local/share/carlot"},
        {"only home", std::nullopt, nullptr, "/home/player/.local/share/carlot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, together with the other variable, so no row depends on the one
        // before it.
        SetEnv("HOME", "/home/player");
        SetEnv("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(ResolveDataDir(c.flag), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace carlot
