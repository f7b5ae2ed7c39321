#include "tests/world/PlaySceneFixture.h"

#include "app/GamePlayScene.h"
#include "platform/audio/AudioMixer.h"

namespace carlot::testing {

PlayScene::PlayScene() : engine(QuietOptions()) {
    GameManager::ResetStatics();
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.RegisterScene("Home", [](Scene& scene) { scene.Create("MainMenu"); });
}

void PlayScene::MarkVisited() {
    Store().SetInt("FirstVisit", 2);
}

void PlayScene::Start() {
    engine.LoadSceneNow("GamePlay");
    engine.Frame(1.0f / 60);
}

void PlayScene::Reload() {
    engine.LoadScene("GamePlay");
    engine.Frame(1.0f / 60);  // the load happens at the end of this frame
    engine.Frame(1.0f / 60);  // the new scene's first frame
}

std::vector<std::string> PlayScene::TakeErrors() {
    std::vector<std::string> errors;
    // Taking the captured lines empties the log, so those below error level are dropped here too.
    for (auto& line : engine.Logger().TakeCaptured())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
}

float Near(Vec3 a, Vec3 b) {
    return Vec3::Distance(a, b);
}

int Voices(Engine& engine, const std::string& clip) {
    int count = 0;
    for (const auto& voice : engine.Service<AudioMixer>().Voices())
        if (voice.Clip.Name == clip) ++count;
    return count;
}

}  // namespace carlot::testing
