#pragma once

#include <vector>

#include "platform/math/Math.h"

namespace carlot {

// How the autoplay drives a car along a route of points on the ground, as a careful driver would: towards the
// next point, slowing for the turns it sees coming and for the last point, backing out when the way ahead lies
// behind it or the car has stopped against something. It only works out the pedals and the wheel; the caller puts
// them on the car through the console.
class AutoplayDriver {
public:
    struct Controls {
        float throttle = 0;  ///< -1 (full reverse) to 1
        float brake = 0;
        float steer = 0;  ///< -1 (full left) to 1
    };

    float CruiseSpeed = 15;  ///< m/s on a straight road
    float FinalSpeed = 4;    ///< m/s at the last point
    float Reach = 5;         ///< metres: a point this close counts as reached

    void SetRoute(std::vector<Vec3> points);
    bool Finished() const { return m_next >= m_points.size(); }
    float RemainingMetres(Vec3 position) const;

    // The controls for the next `seconds`, from where the car is, where its nose points and how fast it goes (m/s,
    // negative in reverse).
    Controls Next(Vec3 position, Vec3 forward, float speed, float seconds);

private:
    float PlannedSpeed(Vec3 position) const;

    std::vector<Vec3> m_points;
    std::size_t m_next = 0;
    float m_stoppedFor = 0;  ///< seconds pulling without moving
    float m_reverseFor = 0;  ///< seconds of backing out still to go
    float m_reverseSteer = 0;
};

}  // namespace carlot
