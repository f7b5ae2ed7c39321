/*
 * Enters one type, AuctionManager, in the registry, at the moment it is called.
 */
#include "auction/AuctionTypes.h"

#include "auction/AuctionManager.h"
#include "platform/core/Reflection.h"

namespace carlot {

void RegisterAuctionTypes() {
    TypeRegistry::Register<AuctionManager>();
}

}  // namespace carlot
