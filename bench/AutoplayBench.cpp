#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/SceneRegistry.h"
#include "bench/BenchFolder.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"
#include "tools/HeadlessRunner.h"
#include "tools/autoplay/Autoplay.h"

namespace carlot {
namespace {

// A game of its own in the bench folder, its store on disk as a player's is, with the log kept quiet. Like every
// run of the autoplay it reaches the loopback only.
EngineOptions OnDisk(const std::string& name, std::uint64_t seed) {
    ::setenv("CARLOT_LOOPBACK_ONLY", "1", 1);
    EngineOptions options = testing::QuietOptions();
    options.Seed = seed;
    options.DataDir = BenchFolder() / name;
    std::filesystem::remove_all(*options.DataDir);
    std::filesystem::create_directories(*options.DataDir);
    return options;
}

void ReportSpeed(benchmark::State& state, double playSeconds, double wallSeconds) {
    state.counters["play_s"] = playSeconds;
    state.counters["times_real_time"] = wallSeconds > 0 ? playSeconds / wallSeconds : 0;
}

// An hour of the game playing itself, from the logo on, as `carlot --autoplay 60 --headless` plays it: game seconds
// per wall second is the figure.
void BM_AutoplayOneHour(benchmark::State& state) {
    double play = 0;
    double wall = 0;
    for (auto _ : state) {
        Engine engine(OnDisk("autoplay", static_cast<std::uint64_t>(state.range(0))));
        RegisterScenes(engine);
        engine.LoadSceneNow(DefaultSceneName());
        std::ostringstream out;
        Autoplay autoplay(engine, out);
        const auto started = std::chrono::steady_clock::now();
        if (autoplay.Play(3600) != 0) state.SkipWithError(("a check broke: " + autoplay.Report().broken).c_str());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        play += autoplay.Report().playSeconds;
        state.counters["bought"] = static_cast<double>(autoplay.Report().bought.size());
        state.counters["sold"] = static_cast<double>(autoplay.Report().sold.size());
    }
    ReportSpeed(state, play, wall);
}
BENCHMARK(BM_AutoplayOneHour)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// An hour of frames of the headless runner, as `carlot --headless --frames 216000` runs it, from `scene` (none: the
// start, from the logo through the splash to the main menu, where it stays).
void RunHeadlessHour(benchmark::State& state, const char* folder, const char* scene) {
    double play = 0;
    double wall = 0;
    for (auto _ : state) {
        Engine engine(OnDisk(folder, 1));
        RegisterScenes(engine);
        CommandLine options;
        options.Headless = true;
        options.Frames = 3600 * 60;
        if (scene) {
            engine.Prefs().SetInt("FirstVisit", 2);
            options.Scene = scene;
        }
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const auto started = std::chrono::steady_clock::now();
        if (RunHeadless(engine, options, in, out, err) != 0) state.SkipWithError(err.str().c_str());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        play += 3600;
    }
    ReportSpeed(state, play, wall);
}

void BM_HeadlessRunnerOneHour(benchmark::State& state) {
    RunHeadlessHour(state, "headless", nullptr);
}
BENCHMARK(BM_HeadlessRunnerOneHour)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The same hour of frames in the city at the office, on foot, where a player spends the game.
void BM_HeadlessRunnerOneHourInTheCity(benchmark::State& state) {
    RunHeadlessHour(state, "headless-city", "GamePlay");
}
BENCHMARK(BM_HeadlessRunnerOneHourInTheCity)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace carlot
