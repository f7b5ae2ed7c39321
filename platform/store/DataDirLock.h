#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace carlot {

// Keeps a data folder to one running copy of the game: two copies saving into one store would each write from
// what they read at their start, and the later save would undo the other's purchases. The lock is an exclusive
// `flock` on "carlot.lock" in the folder, held for the life of this object (the system drops it when the process
// ends, however it ends). Take it before opening the store.
class DataDirLock {
public:
    static constexpr const char* kFileName = "carlot.lock";

    enum class Outcome {
        Held,           ///< this copy has the folder
        HeldByAnother,  ///< another copy of the game is running on it
        Failed,         ///< the lock file cannot be had (see Problem()): nothing keeps other copies out
    };

    // Makes the folder when it is missing (mode 0700), then takes the lock without waiting.
    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    Outcome Result() const { return m_outcome; }
    // HeldByAnother: what to tell the player ("the game is already running on the data folder ... (process 42)");
    // Failed: why the lock cannot be had. Empty when held.
    const std::string& Problem() const { return m_problem; }
    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
    int m_fd = -1;
    Outcome m_outcome = Outcome::Failed;
    std::string m_problem;
};

}  // namespace carlot
