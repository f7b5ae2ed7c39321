#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchPlay.h"
#include "platform/core/Engine.h"

namespace carlot {
namespace {

// The physics step on the real play scene: one frame of 1/60 s, which is exactly one fixed step, with every
// component's physics-step hook and the world's step.

// On foot: the walker walking round a small circle in front of the office, its capsule swept every step.
void BM_GamePlayStepOnFoot(benchmark::State& state) {
    BenchPlay play;
    play.Stroll();
    play.Run(1);
    for (auto _ : state) play.engine.Frame(1.0f / 60);
    play.Report(state);
}

// The world's own step of the on-foot scene of BM_GamePlayFrame (the walker standing), without the frame around it
// or any component's hook: the frame on foot is weighed against this.
void BM_GamePlayBareStepOnFoot(benchmark::State& state) {
    BenchPlay play;
    for (auto _ : state) play.engine.StepPhysicsWorld();
    play.Report(state);
}

// The player driving one car round on open ground; the other cars parked with their reach volumes.
void BM_GamePlayStepDrivingOneCar(benchmark::State& state) {
    BenchPlay play;
    play.PlayerDrives(play.Car("Car15"), {40, 0, -155});
    play.Run(3);
    for (auto _ : state) play.engine.Frame(1.0f / 60);
    play.Report(state);
}

// Sixteen cars driving round their own circles (the player's and fifteen with nobody in them), the other nine parked
// with their reach volumes.
void BM_GamePlayStep16CarsDriving(benchmark::State& state) {
    BenchPlay play;
    const auto ids = MarketCarIds();
    // Car15 to Car25, then Car01 to Car05; Car06 to Car14 stay parked at the neighbourhood and the junk yard.
    std::vector<std::string> driven(ids.begin() + 14, ids.end());
    driven.insert(driven.end(), ids.begin(), ids.begin() + 5);
    for (std::size_t i = 0; i < driven.size(); ++i) {
        Vec3 where{-85 + 36.0f * static_cast<float>(i % 8), 0, i < 8 ? -140.0f : -172.0f};
        if (i == 0)
            play.PlayerDrives(play.Car(driven[i]), where);
        else
            play.DriveAlone(play.Car(driven[i]), where);
    }
    play.Run(3);
    for (auto _ : state) play.engine.Frame(1.0f / 60);
    play.Report(state);
}

BENCHMARK(BM_GamePlayStepOnFoot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayBareStepOnFoot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayStepDrivingOneCar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayStep16CarsDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carlot
