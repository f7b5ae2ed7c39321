#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiButton.h"

namespace carlot::testing {

// A run of the whole game as it starts, headless: every scene registered, preferences in memory (or in `dataDir`,
// to see what survives a restart), the play controller's statics as a fresh run has them.
class GameRun {
public:
    explicit GameRun(std::optional<std::filesystem::path> dataDir = std::nullopt);

    void StartAt(std::string_view scene);  ///< that scene built, and its first frame run
    std::string SceneName() { return engine.ActiveScene().Name(); }
    // An object by its path ("/Screen/MainMenu/PlayBtn"), or by its name alone.
    SceneObject* Find(std::string_view pathOrName);
    bool Click(std::string_view pathOrName);  ///< the button there, as the player presses it; false: it did nothing
    bool On(std::string_view pathOrName);     ///< the object is there and switched on (its own flag)
    std::vector<std::string> TakeErrors();

    Engine engine;
};

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace carlot::testing
