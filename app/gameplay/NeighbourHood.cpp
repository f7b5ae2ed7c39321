#include "app/gameplay/GamePlayBuilder.h"

namespace carlot {

// The neighbourhood: cars for sale in the street by the houses, each with its seller beside it.
// Which cars stand there is the catalogue's choice (cars.json "location"), where they stand city.json's "cars";
// the houses are buildings of city.json, the arrival spot and bus stop its "locations".
void GamePlayBuilder::BuildNeighbourHood() {
    BuildCarsAt("NeighbourHood");
    BuildCarLots("NeighbourHood");
}

}  // namespace carlot
