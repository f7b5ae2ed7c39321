#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "ads/AdEnumerations.h"
#include "platform/services/AdsSdk.h"

namespace carlot {

class AdController;
class BannerBgManager;
class ScreenBanners;

// The ad controller's three banners: the standard one during play and on the main menu, the full-width adaptive
// one, and the "native" medium rectangle on panels and loading screens. Each kind has one view, made once and
// shown and hidden again without reloading, until a failed load or a destroy; its backdrop marks the space while
// it loads. Works on the controller's fields (views, request flags, settings), which the game's design names there.
class BannerAds {
public:
    // The controller it works for, given again at each use: a copied controller (a template's) brings its copy.
    BannerAds& For(AdController& controller) {
        m_owner = &controller;
        return *this;
    }

    // Shown, a kind stays wanted until it is hidden or destroyed. While the player has not answered the consent
    // question nothing is asked for: the kinds the scene wants by then are asked for once the answer has started
    // the ads (RequestWantedBanners).
    void ShowBannerAd(BannerAdTypes kind);
    void HideBannerAd(BannerAdTypes kind);
    void DestroyBannerAd(BannerAdTypes kind);
    void RequestWantedBanners();
    void HideSdkBannerAd(BannerAdTypes kind);     ///< the view only; the backdrop stays
    void DestroySdkBannerAd(BannerAdTypes kind);  ///< the view only

    void RequestBannerAd();
    void RequestAdaptiveBannerAd();
    void RequestNativeBannerAd();

    // The network's answers, taken over to the main thread; an answer for a view that is no longer the kind's own
    // (destroyed meanwhile, or replaced) is dropped.
    void Callback_BannerAdLoaded();
    void Callback_BannerAdLoadFailed();
    void Callback_BannerAdShowing();
    void Callback_BannerAdPaidEvent(const AdValue& value);
    void Callback_AdaptiveBannerAdLoaded();
    void Callback_AdaptiveBannerAdLoadFailed();
    void Callback_AdaptiveBannerAdShowing();
    void Callback_AdaptiveBannerAdPaidEvent(const AdValue& value);
    void Callback_NativeBannerAdLoaded();
    void Callback_NativeBannerAdLoadFailed();
    void Callback_NativeBannerAdShowing();
    void Callback_NativeBannerAdPaidEvent(const AdValue& value);

    // The loaded views on screen now, where their positions anchor them, and the strip of each kind the game
    // wants that can come, kept free for it from the start (its backdrop's, where it has one).
    void Publish(ScreenBanners& screen);
    // A banner of the kind can load: the player has answered the consent question, the connectivity check found the
    // internet, and the kind has a unit id and is allowed on this device.
    bool CanCome(BannerAdTypes kind);
    bool Loaded(BannerAdTypes kind) const { return m_loaded[Index(kind)]; }

private:
    AdController& Ads() { return *m_owner; }
    static int Index(BannerAdTypes kind) { return static_cast<int>(kind); }
    std::shared_ptr<BannerView>& View(BannerAdTypes kind);
    bool& Requested(BannerAdTypes kind);  ///< the kind's request-outstanding flag
    BannerBgManager* Drawer();
    void Subscribe(BannerAdTypes kind, BannerView& view);
    void ClearBackdrop(BannerAdTypes kind);
    void LogGated(std::string_view text);

    AdController* m_owner = nullptr;
    bool m_loaded[3] = {false, false, false};
    bool m_wanted[3] = {false, false, false};  ///< shown by the game and not hidden since
};

}  // namespace carlot
