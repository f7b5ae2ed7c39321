#include "tests/frontend/FrontEndFixture.h"

#include <stdlib.h>

#include "app/SceneRegistry.h"
#include "tests/platform/QuietOptions.h"
#include "world/GameManager.h"

namespace carlot::testing {

namespace {
EngineOptions Options(std::optional<std::filesystem::path> dataDir) {
    EngineOptions options = QuietOptions();
    options.DataDir = std::move(dataDir);
    return options;
}
}  // namespace

GameRun::GameRun(std::optional<std::filesystem::path> dataDir) : engine(Options(std::move(dataDir))) {
    // Statics outlive a run within one test process, so they are reset before any scene is built.
    GameManager::ResetStatics();
    RegisterScenes(engine);
}

void GameRun::StartAt(std::string_view scene) {
    engine.LoadSceneNow(scene);
    engine.Frame(1.0f / 60);
}

SceneObject* GameRun::Find(std::string_view pathOrName) {
    Scene& scene = engine.ActiveScene();
    return pathOrName.starts_with('/') ? scene.FindByPath(pathOrName) : scene.Find(pathOrName);
}

// False covers a missing object, an object without a button and a button that did not respond.
bool GameRun::Click(std::string_view pathOrName) {
    SceneObject* object = Find(pathOrName);
    auto* button = object ? object->Get<UiButton>() : nullptr;
    return button && button->Click();
}

bool GameRun::On(std::string_view pathOrName) {
    SceneObject* object = Find(pathOrName);
    return object && object->ActiveSelf();
}

// Taking the captured lines empties the log, so lines below error level are dropped as well.
std::vector<std::string> GameRun::TakeErrors() {
    std::vector<std::string> errors;
    for (auto& line : engine.Logger().TakeCaptured())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "carlot-frontend-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
}

TempFolder::~TempFolder() {
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

}  // namespace carlot::testing
