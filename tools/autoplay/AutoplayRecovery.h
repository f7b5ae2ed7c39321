#pragma once

#include <string>

#include "tools/autoplay/AutoplayPlayer.h"

namespace carlot {

// The game's own way out for a car that is stuck or on its side, as a player takes it: the Recover car button,
// pressed once it has been on screen for a moment.
class AutoplayRecovery {
public:
    // `patience`: seconds the button shows before it is pressed; `trouble`: how the line tells what happened
    // ("stuck", "in trouble").
    AutoplayRecovery(AutoplayPlayer& player, float patience, std::string trouble)
        : m_player(player), m_patience(patience), m_trouble(std::move(trouble)) {}

    // After each look at the road, `seconds` after the last: whether the button was pressed now.
    bool Watch(float seconds);

private:
    AutoplayPlayer& m_player;
    float m_patience;
    std::string m_trouble;
    float m_troubleFor = 0;  ///< seconds the button has been on screen
};

}  // namespace carlot
