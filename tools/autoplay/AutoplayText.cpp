#include "tools/autoplay/AutoplayText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/AmountText.h"

namespace carlot {

std::string Spoken(std::string_view location) {
    for (const auto& place : kAutoplayPlaces)
        if (location == place.name) return place.spoken;
    return std::string(location);
}

float FlatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float YawOf(Vec3 direction) {
    return std::atan2(direction.x, direction.z) * 57.29578f;
}

float WrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

std::string Number(float value) {
    char text[32];
    if (value == std::floor(value) && std::abs(value) < 1e9f)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string Metres(float metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", metres);
    return text;
}

std::string Money(float amount) {
    return "$" + AmountText(amount);
}

std::vector<float> NumbersIn(std::string_view text) {
    std::string plain;
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            plain += c;
    }
    std::vector<float> numbers;
    auto digit = [&](std::size_t i) { return i < plain.size() && plain[i] >= '0' && plain[i] <= '9'; };
    for (std::size_t i = 0; i < plain.size();) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (digit(end) || (end < plain.size() && plain[end] == '.' && digit(end + 1))) ++end;
        if (end + 1 < plain.size() && plain[end] == 'E' && (plain[end + 1] == '+' || plain[end + 1] == '-') &&
            digit(end + 2)) {
            end += 2;
            while (digit(end)) ++end;
        }
        numbers.push_back(std::strtof(plain.substr(i, end - i).c_str(), nullptr));
        i = end;
    }
    return numbers;
}

std::optional<float> FirstNumber(std::string_view text) {
    auto numbers = NumbersIn(text);
    if (numbers.empty()) return std::nullopt;
    return numbers.front();
}

std::optional<float> LastNumber(std::string_view text) {
    auto numbers = NumbersIn(text);
    if (numbers.empty()) return std::nullopt;
    return numbers.back();
}

std::string After(std::string_view text, std::string_view prefix) {
    return std::string(text.starts_with(prefix) ? text.substr(prefix.size()) : text);
}

}  // namespace carlot
