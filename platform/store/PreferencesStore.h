#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Log.h"

namespace carlot {

class Notices;

// The game's small persistent values (balance, owned cars, settings): ints, floats and texts by key, read from
// memory and written to one file in the player's data folder. Changes wait in memory until Flush(), which commits
// all of them in one durable transaction: once Flush() returns they survive a crash or a power cut, and a crash
// never leaves half of a save behind. Destroying the store drops what was not saved, as a crash would; the game's
// quit path saves first.
class PreferencesStore {
public:
    // Opens, creating if needed, the store file (and its folder, mode 0700; the file gets 0600, and a folder or
    // file of the user's that others may read is narrowed to that, with a warning line). Only a file that SQLite
    // itself finds damaged or not a database at all is moved aside, to "<file>.corrupt-<N>", with one error line
    // saying so, and the game starts with empty preferences. Every other failure (too many open files, a file of
    // another user, a read-only file or folder, a full disk, another program holding it, a database that is not
    // this game's or of a later version, a symbolic link, which is never followed) leaves the file exactly as it
    // is: this run then keeps its preferences in memory only, says why in one error line, and tells the player
    // (see TellPlayerThrough). Never throws.
    PreferencesStore(std::filesystem::path file, Log& log);
    // A store with no file, for tests and benches that need no durability.
    static std::unique_ptr<PreferencesStore> InMemory(Log& log);
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Reads. A key stored with another kind reads as the default: GetInt on a float key gives defaultValue.
    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Changes, pending until Flush(). Setting a key with another kind replaces it.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every pending change in one durable transaction (inside a Scope: asks the outermost one to). A save
    // that fails is logged with its cause and told to the player, once until a save works again; the changes stay
    // pending and the next save tries them again.
    void Flush();

    // False when this run keeps its preferences in memory only, because the file could not be used.
    bool SavesToFile() const { return m_savesToFile; }
    // Tells the player through `notices` when progress is not saved, and why: at once for what happened before
    // the call, then as it happens. A notice about failing saves is taken back once a save works again. Null stops
    // it (the notices service connects itself when the engine makes it).
    void TellPlayerThrough(Notices* notices);

    std::vector<std::string> Keys() const;  ///< sorted
    enum class Kind { None, Int, Float, Text };
    Kind KindOf(std::string_view key) const;
    const std::filesystem::path& File() const;  ///< empty for an in-memory store

    // One player action: while a Scope is alive, Flush() only notes that a flush is wanted, and the outermost Scope
    // commits once when it ends, if anything was changed or saved inside it. An action that saves several times
    // thus lands whole or not at all. A scope that ends because an exception passes through it commits nothing of
    // its own: every change made inside it is undone in memory too (what was pending before it stays pending).
    class Scope {
    public:
        explicit Scope(PreferencesStore& store);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PreferencesStore& m_store;
        int m_exceptionsAtStart;  ///< exceptions already unwinding when the scope began (it may live in a destructor)
        std::size_t m_undoMark;   ///< where this scope's changes start in the store's undo list
    };

private:
    struct Database;
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    using KeySet = std::set<std::string, std::less<>>;
    // How to put back one change made inside a scope: a key as it was, or everything, before DeleteAll().
    struct KeyBefore {
        std::string key;
        std::optional<Value> value;  ///< none: the key was absent
        bool wasPending;
    };
    struct AllBefore {
        Values values;
        KeySet changed;
        bool clearAll;
    };

    explicit PreferencesStore(Log& log);
    void Open();
    void RunInMemory(const std::string& why);
    void Set(std::string_view key, Value value);
    void Changed();
    void Commit();
    void SaveFailed(const std::string& cause);
    void SavesWorkAgain();
    void Undo(std::size_t mark);

    std::filesystem::path m_file;
    Log& m_log;
    std::unique_ptr<Database> m_db;  ///< none when even an in-memory database could not be had
    Values m_values;
    KeySet m_changed;         ///< keys set or deleted since the last commit
    bool m_clearAll = false;  ///< DeleteAll() since the last commit
    int m_scopeDepth = 0;
    bool m_scopeWantsCommit = false;
    std::vector<std::variant<KeyBefore, AllBefore>> m_undo;  ///< changes made inside the open scopes, oldest first
    bool m_savesToFile = false;
    bool m_saveFailing = false;  ///< the last save failed; told once until one works
    std::string m_openNotice;    ///< what the player must know about the opening of the file, if anything
    std::string m_saveNotice;    ///< while saves fail: what the player is told
    Notices* m_notices = nullptr;
    std::uint64_t m_saveNoticeId = 0;  ///< the notice about failing saves, while it is shown
};

}  // namespace carlot
