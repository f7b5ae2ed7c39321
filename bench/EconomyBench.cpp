#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchFolder.h"
#include "economy/CarInventory.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

constexpr int kOwnedCars = 50;

// A play scene with a full yard: 50 owned cars, each record attached to its car object.
CarInventory& FillYard(Engine& engine) {
    engine.RegisterScene("Yard", [](Scene& s) {
        auto& inventory = s.Create("Inventory").Add<CarInventory>();
        for (int i = 0; i < kOwnedCars; ++i) {
            std::string id = "Car" + std::to_string(i + 1);
            SceneObject& car = s.Create(id);
            inventory.AllCars.push_back(car.SelfRef());
            inventory.carList.push_back({id, "Osterby", "Estate GT " + std::to_string(i), 2000 + i,
                                         12000.5f + static_cast<float>(i) * 731.25f, car.SelfRef()});
        }
    });
    engine.LoadSceneNow("Yard");
    return *engine.ActiveScene().FindComponent<CarInventory>();
}

void BM_EconomySaveCars50(benchmark::State& state) {
    if (BenchFolder().empty()) return state.SkipWithError("cannot make a folder; set CARLOT_BENCH_DIR");
    EngineOptions options = testing::QuietOptions();
    options.DataDir = BenchFolder() / "game";
    Engine engine(options);
    CarInventory& inventory = FillYard(engine);
    float price = 10000;
    for (auto _ : state) {
        inventory.carList[0].price = price += 1;  // a listing-price change: the whole list is written again
        inventory.SaveCars();
    }
    state.counters["bytes"] = static_cast<double>(engine.Prefs().GetString("CarList").size());
    for (const auto& line : engine.Logger().Captured())
        if (line.level == LogLevel::Error) return state.SkipWithError(line.text.c_str());
}
BENCHMARK(BM_EconomySaveCars50)->UseRealTime();

// The yardstick beside it: a change of cash, one float written and flushed.
void BM_EconomyFlushOneFloat(benchmark::State& state) {
    if (BenchFolder().empty()) return state.SkipWithError("cannot make a folder; set CARLOT_BENCH_DIR");
    Log log;
    log.Quiet = true;
    PreferencesStore store(BenchFolder() / "float.sqlite", log);
    float balance = 5000;
    for (auto _ : state) {
        store.SetFloat("PlayerBalance", balance += 1);
        store.Flush();
    }
    if (!log.Captured().empty()) state.SkipWithError(log.Captured().front().text.c_str());
}
BENCHMARK(BM_EconomyFlushOneFloat)->UseRealTime();

// What SaveCars adds to the flush: the JSON text of 50 cars, kept in memory only.
void BM_EconomySaveCars50InMemory(benchmark::State& state) {
    Engine engine(testing::QuietOptions());
    CarInventory& inventory = FillYard(engine);
    float price = 10000;
    for (auto _ : state) {
        inventory.carList[0].price = price += 1;
        inventory.SaveCars();
    }
}
BENCHMARK(BM_EconomySaveCars50InMemory);

}  // namespace
}  // namespace carlot
