/*
 * Turns JSON values into vectors, colours and poses. The fixed-shape readers go through NumbersOf,
 * where a count of 0 makes them return the caller's fallback.
 */
#include "app/gameplay/ContentReaders.h"

#include <string>

namespace carlot {

namespace {

// `count` to `most` numbers, else none and a record of the fault.
struct Numbers {
    float at[4] = {};
    std::size_t count = 0;
};

Numbers NumbersOf(const JsonValue& value, std::size_t count, std::size_t most, const char* shape) {
    Numbers numbers;
    if (!value.Expect(JsonValue::Kind::List)) return numbers;
    std::size_t size = value.Size();
    // Checking the size before the loop keeps the writes inside `at`, so `most` must not exceed 4.
    bool usable = size >= count && size <= most;
    for (std::size_t i = 0; usable && i < size; ++i) {
        JsonValue element = value[i];
        usable = element.IsNumber();
        if (usable) numbers.at[i] = element.Float();
    }
    if (!usable) {
        value.Problem(std::string("expected ") + shape + ", got " + value.Dump());
        // Numbers read before the bad element are dropped too: [1, 2, "x"] gives a count of 0, not
        // 2.
        return {};
    }
    numbers.count = size;
    return numbers;
}

float Angle(const JsonValue& pose, std::string_view member) {
    return pose.Has(member) ? pose[member].Float() : 0.0f;
}

}  // namespace

Vec3 Vec3Of(const JsonValue& value, Vec3 fallback) {
    auto n = NumbersOf(value, 3, 3, "[x, y, z]");
    return n.count == 0 ? fallback : Vec3{n.at[0], n.at[1], n.at[2]};
}

Vec3 RequiredVec3(const JsonValue& value) {
    // An absent value is otherwise passed over quietly, so it is recorded here; the default vector
    // is still returned.
    if (!value.Exists()) value.Problem("is missing");
    return Vec3Of(value);
}

Vec3 GroundPointOf(const JsonValue& value, Vec3 fallback) {
    auto n = NumbersOf(value, 2, 2, "[x, z]");
    // The second number is z, not y: [5, 9] becomes {5, 0, 9}.
    return n.count == 0 ? fallback : Vec3{n.at[0], 0, n.at[1]};
}

Vec3 RequiredGroundPoint(const JsonValue& value) {
    if (!value.Exists()) value.Problem("is missing");
    return GroundPointOf(value);
}

Color ColorOf(const JsonValue& value, Color fallback) {
    auto n = NumbersOf(value, 3, 4, "[r, g, b] or [r, g, b, a]");
    // [1, 0, 0] has a count of 3 and gets alpha 1.
    return n.count == 0 ? fallback : Color{n.at[0], n.at[1], n.at[2], n.count > 3 ? n.at[3] : 1.0f};
}

Pose PoseOf(const JsonValue& value, float raise) {
    Pose pose;
    pose.position = RequiredVec3(value["pos"]) + Vec3{0, raise, 0};
    pose.rotation = Quat::Euler(Angle(value, "pitch"), Angle(value, "yaw"), 0);
    return pose;
}

std::vector<JsonValue> ListOf(const JsonValue& value) {
    // Called only to record a wrong kind; the result does not stop the return below.
    value.Expect(JsonValue::Kind::List);
    return value.Elements();
}

}  // namespace carlot
