#pragma once

#include "tools/autoplay/AutoplayPlayer.h"
#include "tools/autoplay/AutoplayWalk.h"

namespace carlot {

// The office computer: the player's cars one after another, each listed once at a price in its band, a little over
// the price paid. Now and then a price above the band first, which the computer refuses, or a slip of the fingers
// after.
class AutoplayListing {
public:
    AutoplayListing(AutoplayPlayer& player, AutoplayWalk& walk) : m_player(player), m_walk(walk) {}

    bool ListOnComputer();

private:
    AutoplayPlayer& m_player;
    AutoplayWalk& m_walk;
};

}  // namespace carlot
