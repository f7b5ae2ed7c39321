#include "economy/EconomyTypes.h"

#include "economy/CarEntity.h"
#include "economy/CarIndexFinder.h"
#include "economy/CarInventory.h"
#include "economy/Career.h"
#include "economy/PlayerWallet.h"
#include "platform/core/Reflection.h"

namespace carlot {

void RegisterEconomyTypes() {
    TypeRegistry::Register<CarEntity>();
    TypeRegistry::Register<CarIndexFinder>();
    TypeRegistry::Register<CarInventory>();
    TypeRegistry::Register<CarInventory::CarManager>();
    TypeRegistry::Register<Career>();
    TypeRegistry::Register<PlayerWallet>();
}

}  // namespace carlot
