#include <benchmark/benchmark.h>

#include "app/GamePlayScene.h"
#include "bench/BenchPlay.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"
#include "world/GameManager.h"

namespace carlot {
namespace {

// The whole play scene built headless, as every trip and office arrival rebuilds it. The content files are read
// and parsed each time, as a load in the game does.
void BM_BuildGamePlay(benchmark::State& state) {
    Engine engine(testing::QuietOptions());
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

// A whole reload of the play scene, as a bus trip or an office arrival makes it: the old scene torn down, the new
// one built, and its start-up frame (every first-frame hook, the owned cars parked).
void BM_ReloadGamePlay(benchmark::State& state) {
    BenchPlay play;
    play.OwnCars({"Car07", "Car08", "Car09", "Car10"});
    for (auto _ : state) {
        play.engine.LoadSceneNow("GamePlay");
        play.engine.Frame(1.0f / 60);
    }
    play.Report(state);
}
BENCHMARK(BM_ReloadGamePlay)->Unit(benchmark::kMillisecond);

// One headless frame of play on foot, physics steps included, once the start-up has run.
void BM_GamePlayFrame(benchmark::State& state) {
    Engine engine(testing::QuietOptions());
    GameManager::ResetStatics();
    engine.Prefs().SetInt("FirstVisit", 2);
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.LoadSceneNow("GamePlay");
    engine.Advance(2);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["objects"] = static_cast<double>(engine.ActiveScene().Objects().size());
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

// The same on foot with 400 more cars parked on open ground: what parked cars cost a frame is the difference.
void BM_GamePlayFrameWith400ParkedCars(benchmark::State& state) {
    BenchPlay play(400);
    for (auto _ : state) play.engine.Frame(1.0f / 60);
    play.Report(state);
}
BENCHMARK(BM_GamePlayFrameWith400ParkedCars)->Unit(benchmark::kMicrosecond);

// A busy frame: four owned cars in their slots at the office, two buyers waiting at them, and the player driving a
// car round on open ground with the driving camera behind it.
void BM_GamePlayFrameBusy(benchmark::State& state) {
    BenchPlay play;
    play.OwnCars({"Car07", "Car08", "Car09", "Car10"});
    play.PlayerDrives(play.Car("Car15"), {40, 0, -155});
    play.CallBuyers(2);
    play.Run(2);
    for (auto _ : state) play.engine.Frame(1.0f / 60);
    play.Report(state);
    int buyers = 0;
    for (SceneObject* buyer : play.ActiveScene().FindAllByTag("Buyer")) buyers += buyer->DestroyRequested() ? 0 : 1;
    state.counters["buyers"] = buyers;
}
BENCHMARK(BM_GamePlayFrameBusy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carlot
