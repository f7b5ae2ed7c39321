#pragma once

#include <cstdint>

namespace carlot {

// The run's clocks. Game time follows the time scale; real time does not. Nothing reads the system clock.
struct GameClock {
    double Time = 0;                      ///< seconds of game time since the run began
    double RealTime = 0;                  ///< seconds of real time since the run began
    float DeltaTime = 0;                  ///< game seconds of the current frame
    float RealDeltaTime = 0;              ///< real seconds of the current frame
    float TimeScale = 1;                  ///< 0 stops game time, physics, delayed calls and game-time waits
    float FixedDeltaTime = 1.0f / 60.0f;  ///< game seconds of one physics step
    double PhysicsTime = 0;               ///< game time up to which physics has stepped
    std::int64_t FrameCount = 0;
    int TargetFrameRate = 60;
    int MaxPhysicsStepsPerFrame = 8;  ///< catch-up cap for long frames
};

}  // namespace carlot
