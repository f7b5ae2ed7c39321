#include <benchmark/benchmark.h>

#include "app/GamePlayScene.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "world/GameManager.h"

namespace carlot {
namespace {

EngineOptions Quiet() {
    EngineOptions options;
    options.QuietLog = true;
    return options;
}

// The whole play scene built headless, as every trip and office arrival rebuilds it. The content files are read
// and parsed each time, as a load in the game does.
void BM_BuildGamePlay(benchmark::State& state) {
    Engine engine(Quiet());
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.RegisterScene("Empty", [](Scene&) {});
    for (auto _ : state) {
        engine.LoadSceneNow("GamePlay");
        state.PauseTiming();
        engine.LoadSceneNow("Empty");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildGamePlay)->Unit(benchmark::kMillisecond);

// One headless frame of play on foot, physics steps included, once the start-up has run.
void BM_GamePlayFrame(benchmark::State& state) {
    Engine engine(Quiet());
    GameManager::ResetStatics();
    engine.Prefs().SetInt("FirstVisit", 2);
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.LoadSceneNow("GamePlay");
    engine.Advance(2);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["objects"] = static_cast<double>(engine.ActiveScene().Objects().size());
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carlot
