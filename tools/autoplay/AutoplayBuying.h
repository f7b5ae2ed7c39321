#pragma once

#include <map>
#include <optional>
#include <string>

#include "tools/autoplay/AutoplayDrive.h"
#include "tools/autoplay/AutoplayHabits.h"
#include "tools/autoplay/AutoplayPlayer.h"
#include "tools/autoplay/AutoplayWalk.h"

namespace carlot {

// Buying from the sellers about the city: where to look, the car card, a test drive now and then, haggling with
// offers typed into the field, and the car bought driven to the office.
class AutoplayBuying {
public:
    AutoplayBuying(AutoplayPlayer& player, AutoplayWalk& walk, AutoplayDrive& drive, AutoplayHabits& habits)
        : m_player(player), m_walk(walk), m_drive(drive), m_habits(habits) {}

    // A location with a car worth a look: the cheapest car seen there that the cash may cover after haggling, else
    // the place with the most cars not looked at yet, the shabby ones (dirty, damaged) counting double as likely
    // cheap.
    std::string WhereToBuy(float cash);
    // Looks at the cars here, nearest (or known cheapest) first, and buys the first one the cash covers after
    // haggling.
    bool BuyACar(const std::string& location);

private:
    // Up to three offers, each higher; the last chance a fourth, now and then, to hear what a seller says to that.
    std::optional<float> Haggle(float asking);
    // Thirty seconds in the car before buying it: gently ahead, then the brakes, until the game puts it back.
    bool TestDrive(const std::string& car);

    AutoplayPlayer& m_player;
    AutoplayWalk& m_walk;
    AutoplayDrive& m_drive;
    AutoplayHabits& m_habits;
    std::map<std::string, float> m_asking;  ///< car path -> the price on its card, as seen
    bool m_testDriveDone = false;
};

}  // namespace carlot
