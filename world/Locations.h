#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "world/GameManager.h"

namespace carlot {

// The six places of the city, in the order of the bus destinations. That is also the order of the walker's arrival
// spots, but not the order of the CurrentLocation values: Auction arrives at spot 3 and JunkYard at spot 5. The bus
// buttons and city.json name each place as it is named here.
class Locations {
public:
    struct Place {
        GameManager::CurrentLocation location;
        std::string_view name;
        std::size_t arrivalSpot;  ///< entry of GameManager.FPS_Positons
        std::size_t travelPanel;  ///< entry of UI_Manager.TravelPanels: the far side of town shares one view
    };

    static constexpr std::array<Place, 6> All = {{
        {GameManager::CurrentLocation::Office, "Office", 0, 0},
        {GameManager::CurrentLocation::MarketPlace, "MarketPlace", 1, 1},
        {GameManager::CurrentLocation::NeighbourHood, "NeighbourHood", 2, 2},
        {GameManager::CurrentLocation::Auction, "Auction", 3, 3},
        {GameManager::CurrentLocation::RaceCourse, "RaceCourse", 4, 3},
        {GameManager::CurrentLocation::JunkYard, "JunkYard", 5, 3},
    }};

    // The place of that name or location, or none.
    static constexpr const Place* Named(std::string_view name) {
        for (const Place& place : All)
            if (place.name == name) return &place;
        return nullptr;
    }
    static constexpr const Place* Of(GameManager::CurrentLocation location) {
        for (const Place& place : All)
            if (place.location == location) return &place;
        return nullptr;
    }

    // "Office, MarketPlace, ..." for messages that say which names there are.
    static std::string NameList() {
        std::string list;
        for (const Place& place : All) {
            if (!list.empty()) list += ", ";
            list += place.name;
        }
        return list;
    }
};

}  // namespace carlot
