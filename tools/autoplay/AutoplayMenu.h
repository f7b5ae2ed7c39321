#pragma once

#include "tools/autoplay/AutoplayHabits.h"
#include "tools/autoplay/AutoplayPlayer.h"

namespace carlot {

// The front end: from the start to the main menu, Play into the city (the question about ads, the intro and the
// welcome on the way), and once a run the way back to the main menu through the pause menu.
class AutoplayMenu {
public:
    AutoplayMenu(AutoplayPlayer& player, AutoplayHabits& habits) : m_player(player), m_habits(habits) {}

    bool ReachMenu();
    bool PlayFromMenu();
    bool MenuTrip();

    bool TripDone = false;  ///< the way back to the main menu was taken

private:
    AutoplayPlayer& m_player;
    AutoplayHabits& m_habits;
};

}  // namespace carlot
