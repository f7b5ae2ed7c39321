#pragma once

#include <string_view>

#include "tools/autoplay/AutoplayPlayer.h"

namespace carlot {

// Getting about on foot, as a player with a mouse would: running towards a place and re-aiming a few times a
// second, round a car in the way, out of the office by its door; put next to a place that is far, or when the walk
// stalls.
class AutoplayWalk {
public:
    explicit AutoplayWalk(AutoplayPlayer& player) : m_player(player) {}

    // Runs to `target` until `arrived` or, without one, until it stands there. The office door is opened when it is
    // in the way. A target beyond kWalkAtMost, or a walk that stalls against something, ends with the walker put
    // next to the target.
    bool WalkTo(std::string_view target, const AutoplayPlayer::Check& arrived, std::string_view what,
                bool detoured = false);
    // A few steps straight to a point on the ground; false when they do not get there.
    bool WalkStraight(Vec3 point);
    bool Teleport(std::string_view target, const AutoplayPlayer::Check& arrived);
    // Out of the office building through its door, when the walker is inside.
    bool LeaveOffice();
    // The walker turned to face along `to`, when it looks more than a little away from it.
    void TurnTowards(Vec3 to);

    static constexpr float kWalkAtMost = 80;  ///< metres walked for real; anything farther, the walker is put next to
    static constexpr float kRunSpeed = 7;     ///< m/s, the walker's running pace
    static constexpr const char* kWalkerInput = "/FPS_Character:Walker.";

private:
    AutoplayPlayer& m_player;
};

}  // namespace carlot
