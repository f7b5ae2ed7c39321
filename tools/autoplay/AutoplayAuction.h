#pragma once

#include "tools/autoplay/AutoplayHabits.h"
#include "tools/autoplay/AutoplayPlayer.h"
#include "tools/autoplay/AutoplayWalk.h"

namespace carlot {

// One auction a run: the entry fee, then each lot watched, and bid on up to the price the house's bidders stop at
// when the cash covers it comfortably and a parking slot is free.
class AutoplayAuction {
public:
    AutoplayAuction(AutoplayPlayer& player, AutoplayWalk& walk, AutoplayHabits& habits)
        : m_player(player), m_walk(walk), m_habits(habits) {}

    bool Auction();

    bool Done = false;  ///< the run's auction was tried

    static constexpr float kAuctionFee = 499;

private:
    AutoplayPlayer& m_player;
    AutoplayWalk& m_walk;
    AutoplayHabits& m_habits;
};

}  // namespace carlot
