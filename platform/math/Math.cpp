/*
 * Turns unit quaternions into Euler degrees and a pair of directions into a unit quaternion. Both
 * work through the entries of the rotation matrix, and each treats its degenerate directions
 * separately.
 */
#include "platform/math/Math.h"

#include <algorithm>

namespace carlot {

namespace {
constexpr float kDeg = 180.0f / 3.14159265358979f;
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // An angle within 0.0005 of a full turn becomes 0, so -0.0001 comes out as 0 and not 359.9999.
    if (d >= 359.9995f) d = 0;
    return d;
}
}  // namespace

Vec3 Quat::EulerDegrees() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float ax = std::asin(sinX);
    float ay, az;
    if (std::abs(sinX) < 0.9999f) {
        ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // Within about a degree of straight up or down, y and z turn about nearly the same axis,
        // so y takes the whole turn and z is 0.
        ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        az = 0;
    }
    return {Wrap360(ax * kDeg), Wrap360(ay * kDeg), Wrap360(az * kDeg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.Length() < 1e-6f) return {};
    Vec3 r = Vec3::Cross(up, f).Normalized();
    // With up parallel to forward the cross product vanishes, and world right stands in.
    if (r.Length() < 1e-6f) r = Vec3::Right();
    Vec3 u = Vec3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float trace = r.x + u.y + f.z;
    Quat q;
    // Each branch divides by a component known to be large, which keeps the square root and the
    // divisions away from zero.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

}  // namespace carlot
