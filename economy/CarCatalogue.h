#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/visuals/CarShape.h"

namespace carlot {

class CarEntity;

// Every car of the world as content: read from assets/cars.json, so a car's price or name is an edit of data. The
// play scene's builder gives each car object its CarEntity data from here. A file that cannot be read gives one
// clear log line and an empty catalogue. A faulty entry is skipped, with one line for each of its faults naming the
// file, the member and what is wrong ("Car catalogue cars.json: cars[3].price: expected a number, got text; the car
// is skipped"); every other entry is kept. An entry's "look" is the kind of car it is drawn as and any of that
// kind's proportions it changes, in metres and degrees; a look that does not hold together leaves the car drawn
// in its kind's usual shape, with one line for each fault.
//
//     {"cars": [{"id": "Car01", "name": "Marlow", "model": "Hatch 1.2", "year": 2004, "price": 2000,
//                "damaged": true, "dirty": true, "paint": [0.55, 0.52, 0.47], "location": "JunkYard",
//                "look": {"kind": "hatchback", "length": 3.9, "cabinRake": 60}}, ...]}
class CarCatalogue {
public:
    struct Entry {
        std::string id;  ///< letters, digits and "_": it prefixes the car's preference keys
        std::string name;
        std::string model;
        int year = 0;
        float price = 0;  ///< base price, above 0 and at most kHighestPrice
        bool damaged = false;
        bool dirty = false;
        Color paint{1, 1, 1, 1};
        std::string location;  ///< where the car stands for sale: "MarketPlace", "NeighbourHood", "JunkYard"
        CarShape look;         ///< how it is drawn; the game carries it to the car's object and no further
    };

    // No car is worth more: a price above it, in the catalogue or in a saved list, is not one the game wrote.
    static constexpr float kHighestPrice = 10000000.0f;

    static std::filesystem::path AssetsFolder;   ///< the game's assets folder, set at start-up
    static std::filesystem::path DefaultFile();  ///< cars.json in the game's assets folder
    static CarCatalogue Load(Log& log);          ///< from DefaultFile()
    static CarCatalogue LoadFile(const std::filesystem::path& file, Log& log);
    static CarCatalogue Parse(std::string_view text, std::string_view source, Log& log);

    const std::vector<Entry>& Cars() const { return m_cars; }
    const Entry* Find(std::string_view id) const;
    bool Empty() const { return m_cars.empty(); }

    // Gives a car object its catalogue data and, when it has none yet, a body paint of the entry's colour.
    static void Apply(const Entry& entry, CarEntity& car);

private:
    std::vector<Entry> m_cars;
};

}  // namespace carlot
