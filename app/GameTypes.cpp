#include "app/GameTypes.h"

#include "ads/AdsTypes.h"
#include "analytics/AnalyticsTypes.h"
#include "auction/AuctionTypes.h"
#include "economy/EconomyTypes.h"
#include "frontend/FrontendTypes.h"
#include "hud/HudTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Reflection.h"
#include "viewers/ViewersTypes.h"
#include "world/WorldTypes.h"

namespace carlot {

void RegisterGameTypes() {
    RegisterPlatformTypes();
    RegisterWorldTypes();
    RegisterEconomyTypes();
    RegisterHudTypes();
    RegisterAuctionTypes();
    RegisterFrontendTypes();
    RegisterViewersTypes();
    RegisterAdsTypes();
    RegisterAnalyticsTypes();
}

}  // namespace carlot
