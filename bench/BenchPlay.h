#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"

namespace carlot {

class GameManager;

// The real play scene for the benches, built headless by the game's own builder, past the first visit, at the
// office, with its start-up done. Open ground south of the junk yard and east of the race course's start (x from
// -100 to 180, z from -125 to -185) holds nothing of the city: cars driven round there meet nothing.
class BenchPlay {
public:
    // `extraParkedCars` copies of a market car stand parked in rows on the open ground, each with its own id.
    explicit BenchPlay(int extraParkedCars = 0);

    Engine engine;
    Scene& ActiveScene() { return engine.ActiveScene(); }
    GameManager& Game();
    SceneObject& Car(std::string_view id);

    // The player owns these cars, in this order; the play scene is loaded again so that they stand in their slots.
    void OwnCars(const std::vector<std::string>& ids);
    // The player gets into this car, put first at `where` on the open ground, and drives it round a circle.
    void PlayerDrives(SceneObject& car, Vec3 where);
    // A car nobody sits in, driven round its own circle at `where`.
    void DriveAlone(SceneObject& car, Vec3 where);
    // Buyers at the parked owned cars until `count` stand there, each waiting as if the walker had touched it.
    void CallBuyers(int count);
    // The walker walks round a small circle.
    void Stroll();
    // Frames of 1/60 s until `seconds` have passed.
    void Run(float seconds) { engine.Advance(seconds); }

    // Counters every play bench reports: what the scene holds and, when cars are driven, how fast they go (a car
    // stuck against something would measure less than it should). An error logged while setting up fails the bench.
    void Report(benchmark::State& state);

private:
    std::vector<Ref<SceneObject>> m_driven;
};

// Ids of the market cars, in the order the city places them.
std::vector<std::string> MarketCarIds();

}  // namespace carlot
