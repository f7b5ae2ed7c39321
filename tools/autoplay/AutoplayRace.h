#pragma once

#include "tools/autoplay/AutoplayPlayer.h"
#include "tools/autoplay/AutoplayWalk.h"

namespace carlot {

// A street racer's challenge: taken when the cash is above the stake; the first time also when it is not, as a new
// player would, to hear the answer. The race itself: full throttle down the strip, keeping to the lane.
class AutoplayRace {
public:
    AutoplayRace(AutoplayPlayer& player, AutoplayWalk& walk) : m_player(player), m_walk(walk) {}

    bool Race();

    bool Tried = false;
    float Stake = 0;  ///< the stake of the last challenge heard, 0 before any
    int Challenges = 0;

private:
    AutoplayPlayer& m_player;
    AutoplayWalk& m_walk;
};

}  // namespace carlot
