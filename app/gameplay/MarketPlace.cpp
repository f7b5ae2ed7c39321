#include "app/gameplay/GamePlayBuilder.h"

namespace carlot {

// The market place: rows of used cars at fair prices, each with its seller beside it to talk and haggle with.
// Which cars stand there is the catalogue's choice (cars.json "location"), where they stand city.json's "cars";
// the hall and its sign are buildings of city.json, the arrival spot and bus stop its "locations".
void GamePlayBuilder::BuildMarketPlace() {
    BuildCarsAt("MarketPlace");
    BuildCarLots("MarketPlace");
}

}  // namespace carlot
