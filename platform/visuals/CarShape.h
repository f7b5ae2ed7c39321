#pragma once

#include <string>
#include <string_view>

namespace carlot {

// The proportions of a car's body, in metres along the car (z forward), across it (x) and up from the ground it
// stands on: what the renderer models a car from. Each kind of car has its usual shape; a car of the catalogue may
// change any number of it.
struct CarShape {
    std::string Kind = "hatchback";  ///< one of KindNames
    float Length = 4.1f;
    float Width = 1.78f;
    float Height = 1.46f;
    float CabinPosition = -0.6f;  ///< where the middle of the roof stands, ahead (+) of the car's middle
    float CabinRake = 58;         ///< degrees the windscreen leans back from upright
    float BonnetLength = 0.95f;   ///< from the front bumper to the foot of the windscreen
    float BootLength = 0.3f;      ///< from the rear bumper to the foot of the rear window (a pickup's bed)

    static constexpr std::string_view KindNames[] = {"hatchback", "saloon", "estate", "pickup", "sports", "van"};
    static bool IsKind(std::string_view kind);
    // The usual shape of a kind; a kind that is none of KindNames gives the hatchback's.
    static CarShape Of(std::string_view kind);
    static std::string KindList();  ///< "hatchback, saloon, estate, pickup, sports, van"

    bool operator==(const CarShape&) const = default;
};

}  // namespace carlot
