#pragma once

namespace carlot {

// The auction house. Adds its types to the type registry, so the console, button wiring and delayed calls find them
// by name.
void RegisterAuctionTypes();

}  // namespace carlot
