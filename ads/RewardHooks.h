#pragma once

#include <functional>

namespace carlot {

class Scene;

// The game's side of a video for cash, as the wiring hands it to the ad layer: whether the active scene's controller
// waits for a reward, paying that reward (which ends the wait), and dropping the wait with no cash moving. A hook not
// handed over answers no and does nothing.
struct RewardHooks {
    std::function<bool(Scene&)> IsPending;
    std::function<void(Scene&)> Pay;
    std::function<void(Scene&)> Drop;
};

}  // namespace carlot
