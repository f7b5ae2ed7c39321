#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

class BenchIdle : public Component {
    CARLOT_COMPONENT(BenchIdle)
public:
    int Calls = 0;
    void OnFrame() override {}
    void Poke() { ++Calls; }
};

// Building and destroying a scene of 1000 objects with 3 components each.
void BM_BuildAndDestroy1000Objects(benchmark::State& state) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("Crowd", [](Scene& s) {
        for (int i = 0; i < 1000; ++i) {
            auto& o = s.Create("Object");
            o.Add<BenchIdle>();
            o.Add<BenchIdle>();
            o.Add<BenchIdle>();
        }
    });
    engine.RegisterScene("Empty", [](Scene&) {});
    for (auto _ : state) {
        engine.LoadSceneNow("Crowd");
        engine.LoadSceneNow("Empty");
    }
}
BENCHMARK(BM_BuildAndDestroy1000Objects)->Unit(benchmark::kMillisecond);

// One frame of 1000 idle components.
void BM_FrameOf1000IdleComponents(benchmark::State& state) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("Idle", [](Scene& s) {
        for (int i = 0; i < 1000; ++i) s.Create("Object").Add<BenchIdle>();
    });
    engine.LoadSceneNow("Idle");
    engine.Frame(1 / 60.f);
    for (auto _ : state) engine.Frame(1 / 60.f);
}
BENCHMARK(BM_FrameOf1000IdleComponents)->Unit(benchmark::kMicrosecond);

// 10,000 delayed calls falling due in one frame.
void BM_10000DelayedCallsFiring(benchmark::State& state) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("Calls", [](Scene& s) {
        for (int i = 0; i < 100; ++i) s.Create("Object").Add<BenchIdle>();
    });
    engine.LoadSceneNow("Calls");
    auto targets = engine.ActiveScene().FindComponents<BenchIdle>();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) targets[i % targets.size()]->CallLater("Poke", 0.0f);
        state.ResumeTiming();
        engine.Frame(1 / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_10000DelayedCallsFiring)->Unit(benchmark::kMillisecond);

}  // namespace

CARLOT_REFLECT(BenchIdle, FIELD(Calls), OP(Poke));

}  // namespace carlot
