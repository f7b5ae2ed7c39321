#include "ads/AdsTypes.h"

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdShowcase.h"
#include "ads/AdsCounter.h"
#include "ads/BannerBgManager.h"
#include "ads/ConnectionManager.h"
#include "ads/CrossPromoManager.h"
#include "ads/CrossPromotionDialog.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/DummyAds_TimeController.h"
#include "ads/GDPRScript.h"
#include "ads/HouseAdScreen.h"
#include "platform/core/Reflection.h"

namespace carlot {

// The list is kept by hand: a new ad type needs its header included above and a line of its own
// here.
void RegisterAdsTypes() {
    TypeRegistry::Register<AdController>();
    TypeRegistry::Register<AdConstants>();
    TypeRegistry::Register<BannerBgManager>();
    TypeRegistry::Register<GDPRScript>();
    TypeRegistry::Register<AdsCounter>();
    TypeRegistry::Register<AdShowcase>();
    TypeRegistry::Register<CrossPromoManager>();
    TypeRegistry::Register<CrossPromotionDialog>();
    TypeRegistry::Register<HouseAdScreen>();
    // This one is declared in a nested namespace, so its name has to be qualified.
    TypeRegistry::Register<ZeltInternetAvailability::ConnectionManager>();
    TypeRegistry::Register<DummyAds_TimeController>();
    TypeRegistry::Register<DeviceSettingsManager>();
}

}  // namespace carlot
