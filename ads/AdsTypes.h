#pragma once

namespace carlot {

// Registers the ad layer's reflected types (the controller, the consent script, the connectivity manager, the device
// profile, and the console's view of AdConstants).
void RegisterAdsTypes();

}  // namespace carlot
