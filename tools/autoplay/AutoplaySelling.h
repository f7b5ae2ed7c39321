#pragma once

#include <vector>

#include "tools/autoplay/AutoplayHabits.h"
#include "tools/autoplay/AutoplayListing.h"
#include "tools/autoplay/AutoplayPlayer.h"
#include "tools/autoplay/AutoplayWalk.h"

namespace carlot {

// Selling at the office: the cars listed on the computer, then a wait by them for the buyers who come, each
// buyer's offer taken when it is good enough for how long the car has waited.
class AutoplaySelling {
public:
    AutoplaySelling(AutoplayPlayer& player, AutoplayWalk& walk, AutoplayListing& listing, AutoplayHabits& habits)
        : m_player(player), m_walk(walk), m_listing(listing), m_habits(habits) {}

    // Each car's listing price raised on the computer once, then a wait by the cars for buyers, `patience` seconds.
    bool SellAtOffice(float patience);

    float BestOffer = 0;  ///< the best offer heard in the run

private:
    // A buyer beside one of the player's cars: first the car (its card names the car the sale is for), then the
    // buyer.
    bool SellToBuyer(SceneObject& buyer);

    AutoplayPlayer& m_player;
    AutoplayWalk& m_walk;
    AutoplayListing& m_listing;
    AutoplayHabits& m_habits;
    std::vector<Ref<SceneObject>> m_passedBuyers;  ///< talked to, or out of reach
};

}  // namespace carlot
