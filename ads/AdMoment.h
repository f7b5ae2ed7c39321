#pragma once

#include <string>
#include <string_view>

#include "ads/AdEnumerations.h"

namespace carlot {

// What the game asks of the ad layer, and all it asks. Every call does nothing while the ad controller does not
// exist, so the game plays the same without ads.

// The banners around a moment: a full-screen moment puts the native banner up in place of the standard one, and
// closing its panel puts the standard one back.
enum class BannerSwap { None, ToNative, ToStandard };

// A moment of play at which an ad may show: a car bought or sold, a bus ride, a pause, a menu button, the end of a
// race or an auction. Done in this order: the banner swap, then the ad of `format` when the remote switch
// `switchKey` is on (none for an empty key), then the analytics event `event`, sent whatever the switch says (none
// for an empty name).
struct AdMoment {
    BannerSwap swap = BannerSwap::None;
    std::string_view switchKey;
    AdType format = AdType::INTERSTITIAL;
    std::string event;
};
void PlaceAdMoment(const AdMoment& moment);

// A panel that opened at an ad moment closes: the standard banner comes back, then `event` is sent (none when
// empty).
void LeaveAdMoment(std::string_view event = {});

// The play scene or the main menu starts: a connectivity check, then the standard banner, not the native one.
void StartSceneAds();

// The logo starts: a connectivity check, which returns at once; its answer is the ad layer's.
void CheckConnectivity();

// The splash starts: the app-open ad over it when the remote switch "First_Time_AppOpenAD" is on, or a load for a
// later chance when none is ready. Nothing while the player has not answered the consent question. The splash never
// waits for it.
void OfferAppOpenAdAtStart();

// The menu's late look at the banners: a native banner still up from the scene before goes.
void HideNativeBannerAd();

// A video for cash: `pending` is set (the scene's controller waits for the reward), `question` is what the
// confirmation asks, and the rewarded video is asked for. The reward comes back through the scene's controller.
void OfferRewardVideo(bool& pending, std::string_view question);

}  // namespace carlot
