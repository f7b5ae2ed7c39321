#include "tools/autoplay/AutoplayDriver.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {

Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Radians to turn from one heading to the other on the ground; positive to the right.
float TurnAngle(Vec3 from, Vec3 to) {
    return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z);
}

constexpr float kBraking = 5;      ///< m/s² it plans its slowing down with
constexpr float kLookAhead = 150;  ///< metres of the route it plans its speed over
constexpr float kBehind = 2.2f;    ///< radians: a point this far round lies behind the car
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackOutSeconds = 1.6f;

}  // namespace

void AutoplayDriver::SetRoute(std::vector<Vec3> points) {
    m_points = std::move(points);
    m_next = 0;
    m_stoppedFor = 0;
    m_reverseFor = 0;
}

float AutoplayDriver::RemainingMetres(Vec3 position) const {
    float metres = 0;
    Vec3 at = position;
    for (std::size_t i = m_next; i < m_points.size(); ++i) {
        metres += Flat(m_points[i] - at).Length();
        at = m_points[i];
    }
    return metres;
}

// The fastest it may go now and still take every turn ahead, and the last point, at a safe speed.
float AutoplayDriver::PlannedSpeed(Vec3 position) const {
    float planned = CruiseSpeed;
    float along = 0;
    Vec3 previous = position;
    for (std::size_t i = m_next; i < m_points.size() && along < kLookAhead; ++i) {
        along += Flat(m_points[i] - previous).Length();
        float atPoint = FinalSpeed;
        if (i + 1 < m_points.size()) {
            float turn = std::abs(TurnAngle(Flat(m_points[i] - previous), Flat(m_points[i + 1] - m_points[i])));
            atPoint = turn < 0.2f ? CruiseSpeed : turn < 0.6f ? 9.0f : turn < 1.2f ? 6.0f : 4.5f;
        }
        planned = std::min(planned, std::sqrt(atPoint * atPoint + 2 * kBraking * along));
        previous = m_points[i];
    }
    return planned;
}

AutoplayDriver::Controls AutoplayDriver::Next(Vec3 position, Vec3 forward, float speed, float seconds) {
    Controls controls;
    const Vec3 heading = Flat(forward).Normalized();
    // Points reached, or driven past close by, are done with; the last one only when reached.
    while (m_next < m_points.size()) {
        Vec3 to = Flat(m_points[m_next] - position);
        float distance = to.Length();
        bool last = m_next + 1 == m_points.size();
        bool passed = !last && distance < Reach * 2.5f && Vec3::Dot(to, heading) < 0;
        if (distance > Reach && !passed) break;
        ++m_next;
    }
    if (Finished()) {
        controls.brake = 1;
        return controls;
    }
    const float angle = TurnAngle(heading, Flat(m_points[m_next] - position));

    if (m_reverseFor > 0) {
        m_reverseFor -= seconds;
        controls.throttle = -0.7f;
        controls.steer = m_reverseSteer;
        return controls;
    }
    // Pulling without getting anywhere: against a wall, a kerb or another car. Back out turning the other way.
    m_stoppedFor = std::abs(speed) < 0.5f ? m_stoppedFor + seconds : 0;
    const bool behind = std::abs(angle) > kBehind && std::abs(speed) < 3;
    if (m_stoppedFor > kStuckSeconds || behind) {
        m_stoppedFor = 0;
        m_reverseFor = kBackOutSeconds;
        m_reverseSteer = angle > 0 ? -1.0f : 1.0f;
        controls.throttle = -0.7f;
        controls.steer = m_reverseSteer;
        return controls;
    }

    float planned = PlannedSpeed(position);
    if (std::abs(angle) > 0.9f) planned = std::min(planned, 4.0f);
    controls.steer = std::clamp(angle * 2.0f, -1.0f, 1.0f);
    if (speed > planned + 0.7f) {
        controls.brake = std::clamp((speed - planned) / 4, 0.15f, 1.0f);
    } else {
        controls.throttle = std::clamp((planned - speed) / 3 + 0.15f, 0.0f, 1.0f);
    }
    return controls;
}

}  // namespace carlot
