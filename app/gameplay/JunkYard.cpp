#include "app/gameplay/GamePlayBuilder.h"

namespace carlot {

// The junk yard: the cheapest cars, damaged and dirty as the catalogue gives them, each with its seller beside it.
// Which cars stand there is the catalogue's choice (cars.json "location"), where they stand city.json's
// "cars"; the fences and scrap piles are buildings of city.json, the arrival spot and bus stop its "locations".
void GamePlayBuilder::BuildJunkYard() {
    BuildCarsAt("JunkYard");
}

}  // namespace carlot
