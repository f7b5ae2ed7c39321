#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/store/Json.h"

namespace carlot {

// Reading the play scene's content files through the JSON door. A value of the wrong kind reads as the default
// and is recorded on its document, and so is a missing one where the city must give it (the Required readers);
// the GamePlay builder reports every record as one log line. A missing value elsewhere reads as its default
// quietly: most members are optional.

struct Pose {
    Vec3 position;
    Quat rotation;
};

Vec3 Vec3Of(const JsonValue& value, Vec3 fallback = {});  ///< [x, y, z]
Vec3 RequiredVec3(const JsonValue& value);
Vec3 GroundPointOf(const JsonValue& value, Vec3 fallback = {});  ///< a point on the ground, [x, z]
Vec3 RequiredGroundPoint(const JsonValue& value);
Color ColorOf(const JsonValue& value, Color fallback = {1, 1, 1, 1});  ///< [r, g, b] or [r, g, b, a]
// {"pos": [x, y, z], "yaw": degrees, "pitch": degrees}: the position is required, the angles are 0 when absent.
// `raise` lifts the position (a car's ride height).
Pose PoseOf(const JsonValue& value, float raise = 0);
std::vector<JsonValue> ListOf(const JsonValue& value);  ///< the elements of a list; none when absent

}  // namespace carlot
