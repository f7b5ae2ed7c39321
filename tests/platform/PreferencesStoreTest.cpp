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

#include "platform/store/DataDir.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

unsigned Mode(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "carlot-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        log.Quiet = true;
    }
    void TearDown() override { fs::remove_all(Dir); }

    fs::path File() const { return Dir / "preferences.sqlite"; }
    std::unique_ptr<PreferencesStore> Open() { return std::make_unique<PreferencesStore>(File(), log); }

    // Runs `body` in a child process that then dies by SIGKILL, as a crash or a killed game would.
    void InChildThatIsKilled(const std::function<void(PreferencesStore&)>& body) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log childLog;
            childLog.Quiet = true;
            PreferencesStore store(File(), childLog);
            body(store);
            kill(getpid(), SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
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
    tight.rlim_cur = 1;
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
        store->Save();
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
        store->Save();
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
    store->Save();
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
        store->Save();
        store->DeleteKey("B");
        store->DeleteKey("NeverSet");
        store->Save();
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
        store->Save();
    }
    EXPECT_EQ(Open()->Keys(), std::vector<std::string>{"D"});
}

TEST_F(PreferencesStoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"garbage bytes", [](const fs::path& f) { WriteFile(f, std::string(5000, '\x5a') + "not a database"); }},
        {"another program's database", [](const fs::path& f) { Sql(f, "CREATE TABLE cars(id INTEGER, name TEXT)"); }},
        {"a prefs table of other columns",
         [](const fs::path& f) {
             Sql(f, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a','b')");
         }},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 Log quiet;
                 quiet.Quiet = true;
                 PreferencesStore store(f, quiet);
                 for (int i = 0; i < 400; ++i) store.SetString("Key" + std::to_string(i), std::string(40, 'v'));
                 store.Save();
             }
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 + 10);
             file.write(std::string(3000, '\xff').data(), 3000);
         }},
        {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Dir);
        fs::create_directory(Dir);
        c.make(File());
        const fs::path aside = File().string() + ".corrupt-1";
        {
            auto store = Open();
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
            EXPECT_TRUE(fs::exists(aside));
            EXPECT_TRUE(store->Keys().empty());
            store->SetInt("CarsOwned", 2);
            store->Save();
        }
        EXPECT_EQ(Open()->GetInt("CarsOwned"), 2);
        EXPECT_TRUE(log.TakeCaptured().empty());
    }
}

TEST_F(PreferencesStoreTest, EachUnusableFileGetsItsOwnPlaceAside) {
    const std::string garbage = "this was never a database, just text the player pasted here";
    WriteFile(File(), garbage);
    Open();
    WriteFile(File(), garbage + " again");
    Open();
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Preferences file " + File().string() +
                                 " cannot be used (file is not a database): moved it to " + File().string() +
                                 ".corrupt-2 and started with empty preferences");
    EXPECT_EQ(ReadFile(File().string() + ".corrupt-1"), garbage);
    EXPECT_EQ(ReadFile(File().string() + ".corrupt-2"), garbage + " again");
}

TEST_F(PreferencesStoreTest, ScopeCommitsOnceWhenTheOutermostEnds) {
    auto store = Open();
    store->SetFloat("PlayerBalance", 5000);
    store->Save();
    {
        PreferencesStore::Scope purchase(*store);
        store->SetFloat("PlayerBalance", 3800);
        store->Save();
        {
            PreferencesStore::Scope addCar(*store);
            store->SetString("CarList", "[7]");
            store->Save();
        }
        EXPECT_EQ(Open()->GetFloat("PlayerBalance"), 5000.0f);
        EXPECT_FALSE(Open()->HasKey("CarList"));
        store->SetInt("CarsOwned", 1);  // no Save(): the scope still commits what was set inside it
    }
    auto durable = Open();
    EXPECT_EQ(durable->GetFloat("PlayerBalance"), 3800.0f);
    EXPECT_EQ(durable->GetString("CarList"), "[7]");
    EXPECT_EQ(durable->GetInt("CarsOwned"), 1);
}

TEST_F(PreferencesStoreTest, ScopeThatChangesNothingCommitsNothing) {
    auto store = Open();
    store->SetInt("Pending", 1);
    { PreferencesStore::Scope look(*store); }
    EXPECT_FALSE(Open()->HasKey("Pending"));
}

// An action that throws midway, as a fault in the game's code would: the scope it ran in must not commit what it
// had done so far, and what the game reads afterwards is what was there before it.
TEST_F(PreferencesStoreTest, ScopeEndedByAnExceptionLandsNothingOfIt) {
    auto store = Open();
    store->SetFloat("PlayerBalance", 20000);
    store->SetString("CarList", "[]");
    store->SetInt("Car07", 0);
    store->Save();
    store->SetString("Custom", "pending before the action");  // not saved yet: stays pending, not lost
    const auto purchase = [&](bool clearsEverything) {
        PreferencesStore::Scope action(*store);
        store->SetFloat("PlayerBalance", 7000);
        store->Save();
        {
            PreferencesStore::Scope addCar(*store);
            store->SetString("CarList", "[7]");
            store->SetInt("Car07", 2);
            store->DeleteKey("Custom");
            if (clearsEverything) store->DeleteAll();
            store->SetInt("CarsOwned", 1);
            store->Save();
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
    store->Save();  // a later save brings nothing of the failed actions, only what was pending before them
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
             s.Save();
         },
         3800, true},
        {"killed between Set and Save", [](PreferencesStore& s) { s.SetFloat("PlayerBalance", 3800); }, 5000, false},
        {"killed inside a scope after its saves",
         [](PreferencesStore& s) {
             PreferencesStore::Scope purchase(s);
             s.SetFloat("PlayerBalance", 3800);
             s.Save();
             s.SetString("CarList", "[7]");
             s.Save();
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
            store->Save();
        }
        InChildThatIsKilled(c.beforeKill);
        auto store = Open();
        EXPECT_EQ(store->GetFloat("PlayerBalance"), c.balance);
        EXPECT_EQ(store->HasKey("CarList"), c.hasCarList);
    }
    EXPECT_TRUE(log.Captured().empty());
}

TEST_F(PreferencesStoreTest, FailedSaveIsLoggedAndKeptPendingForTheNextSave) {
    auto store = Open();
    store->SetInt("CarsOwned", 1);
    store->Save();
    store->SetInt("CarsOwned", 2);
    store->SetString("CarList", std::string(100'000, 'c'));

    WithWritesFailing([&] { store->Save(); });

    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("Cannot save preferences to " + File().string() + " (", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find("File too large"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("2 changes stay in memory and the next save tries again"), std::string::npos);
    EXPECT_EQ(store->GetInt("CarsOwned"), 2);
    EXPECT_EQ(Open()->GetInt("CarsOwned"), 1);
    EXPECT_FALSE(Open()->HasKey("CarList"));

    store->Save();
    EXPECT_TRUE(log.TakeCaptured().empty());
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("CarsOwned"), 2);
    EXPECT_EQ(reopened->GetString("CarList").size(), 100'000u);
}

TEST_F(PreferencesStoreTest, FullDiskAtOpenLeavesTheFileInPlace) {
    {
        auto store = Open();
        store->SetFloat("PlayerBalance", 5000);
        store->Save();
    }
    const std::string before = ReadFile(File());
    std::unique_ptr<PreferencesStore> store;
    WithWritesFailing([&] { store = Open(); });
    EXPECT_FALSE(store->HasKey("PlayerBalance"));
    store->SetFloat("PlayerBalance", 1);
    store->Save();
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.rfind("Preferences file " + File().string() + " cannot be opened (", 0), 0u)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find("): this run keeps preferences in memory only"), std::string::npos);
    EXPECT_FALSE(fs::exists(File().string() + ".corrupt-1"));
    EXPECT_EQ(ReadFile(File()), before);
    store.reset();
    EXPECT_EQ(Open()->GetFloat("PlayerBalance"), 5000.0f);
}

TEST_F(PreferencesStoreTest, FolderAndFilesAreForTheUserOnly) {
    const fs::path file = Dir / "share" / "carlot" / "preferences.sqlite";
    PreferencesStore store(file, log);
    store.SetInt("CarsOwned", 1);
    store.Save();
    EXPECT_EQ(Mode(Dir / "share"), 0700u);
    EXPECT_EQ(Mode(Dir / "share" / "carlot"), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    EXPECT_EQ(Mode(file.string() + "-wal"), 0600u);
    EXPECT_TRUE(log.Captured().empty());
}

TEST_F(PreferencesStoreTest, DataFolderThatCannotBeMadeIsReported) {
    WriteFile(Dir / "occupied", "a file where a folder should go");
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

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& [name, value] : m_saved)
            if (const char* now = std::getenv(name)) value = now;
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) SetEnv(name, value ? value->c_str() : nullptr);
    }
    static void SetEnv(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    std::pair<const char*, std::optional<std::string>> m_saved[2] = {{"HOME", {}}, {"XDG_DATA_HOME", {}}};
};

TEST_F(DataDirTest, FlagThenXdgThenHome) {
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
        SetEnv("HOME", "/home/player");
        SetEnv("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(ResolveDataDir(c.flag), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace carlot
