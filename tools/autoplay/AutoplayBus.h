#pragma once

#include <string>

#include "tools/autoplay/AutoplayPlayer.h"
#include "tools/autoplay/AutoplayWalk.h"

namespace carlot {

// The bus between the city's locations: a walk to the stop where the player is, the ride asked for there, and the
// scene loaded again at the other end.
class AutoplayBus {
public:
    AutoplayBus(AutoplayPlayer& player, AutoplayWalk& walk) : m_player(player), m_walk(walk) {}

    bool RideBusTo(const std::string& location);

private:
    AutoplayPlayer& m_player;
    AutoplayWalk& m_walk;
};

}  // namespace carlot
