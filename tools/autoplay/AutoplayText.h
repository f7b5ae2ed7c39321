#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace carlot {

// The small words and numbers of the autoplay's lines and commands, shared by every activity.

// What the console calls each location, and what a player would.
struct AutoplayPlace {
    const char* name;
    const char* spoken;
};
inline constexpr AutoplayPlace kAutoplayPlaces[] = {
    {"Office", "the office"},         {"MarketPlace", "the market place"}, {"NeighbourHood", "the neighbourhood"},
    {"Auction", "the auction house"}, {"RaceCourse", "the race course"},   {"JunkYard", "the junk yard"}};
std::string Spoken(std::string_view location);

// What a player's fingers type now and then into a price field: nothing of a price, half of one, too much of one.
inline constexpr const char* kOddPrices[] = {".", "0", "-250", "1e9", "999999999", "12.5.3", "abc", "00042", "3,500"};

float FlatDistance(Vec3 a, Vec3 b);
// Degrees of a direction on the ground: 0 towards +z (north), 90 towards +x (east).
float YawOf(Vec3 direction);
float WrapDegrees(float degrees);

std::string Number(float value);  ///< a number as the console takes it
std::string Metres(float metres);
std::string Money(float amount);

// The numbers a text shows ("Price 3200", "I am Offering 2461.538", "Cash $1E+07"), rich-text tags left out so
// that colours ("#04FF00") are not read as amounts.
std::vector<float> NumbersIn(std::string_view text);
std::optional<float> FirstNumber(std::string_view text);
std::optional<float> LastNumber(std::string_view text);

std::string After(std::string_view text, std::string_view prefix);

}  // namespace carlot
