#pragma once

#include <string>
#include <string_view>

#include "tools/autoplay/AutoplayDriver.h"
#include "tools/autoplay/AutoplayHabits.h"
#include "tools/autoplay/AutoplayPlayer.h"

namespace carlot {

// Driving a car about the city with its pedals and wheel, on the roads the minimap's route takes: to the office
// with a car just bought, by the car wash, the repair bay or the paint platform now and then.
class AutoplayDrive {
public:
    AutoplayDrive(AutoplayPlayer& player, AutoplayHabits& habits) : m_player(player), m_habits(habits) {}

    // Drives `car` to `target`, with the game's own recovery when the car is stuck or tipped, until `arrived` or
    // the time a careful driver would need has run out. The car is left braking.
    bool DriveAlong(const std::string& car, std::string_view target, const AutoplayPlayer::Check& arrived,
                    std::string_view what);
    // To the office's arrival zone, by the roads; when that fails in good time, the car is put into the zone.
    bool DriveToOffice(const std::string& car);
    // On the way to the office, now and then: a wash for a dirty car, a repair for a damaged one, or a new paint.
    // Returns false only when the run is over.
    bool ServiceOnTheWay(const std::string& car);

    static constexpr int kSteerEvery = 3;  ///< frames between two looks at the road: 20 a second, as quick as a player

private:
    AutoplayPlayer& m_player;
    AutoplayHabits& m_habits;
    AutoplayDriver m_driver;
};

}  // namespace carlot
