#pragma once

#include "tools/autoplay/AutoplayPlayer.h"

namespace carlot {

// What the player does whatever the activity: a curious press of any button now and then, the panels a flow left
// open closed, out of a car it was left in, and the game's question about ads answered.
class AutoplayHabits {
public:
    explicit AutoplayHabits(AutoplayPlayer& player) : m_player(player) {}

    // A curious player's press of any button the HUD offers, whatever it is about, but quitting the game. A bus
    // ride or a drive it starts is followed up: the location is where the walker is once the scene has loaded.
    void PressSomething();
    void Unstick();  ///< ClosePanels, then GetOutOfCar
    void ClosePanels();
    void GetOutOfCar();
    // The question about ads, when the game asks it: answered either way, as players do.
    void AnswerConsent();

private:
    AutoplayPlayer& m_player;
};

}  // namespace carlot
