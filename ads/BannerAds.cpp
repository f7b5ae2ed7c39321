#include "ads/BannerAds.h"

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/BannerBgManager.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/ScreenBanners.h"

namespace carlot {

namespace {

bool Reachable() {
    return AdConstants::isInternetReachable();
}

// Places a w by h rectangle on an sw by sh screen, in pixels from the top left corner with y
// growing downwards. A 320 by 50 banner at the bottom of a 1280 by 720 screen gets x = (1280 -
// 320) / 2 = 480 and y = 720 - 50 = 670.
ScreenRect Anchored(AdPosition position, float w, float h, float sw, float sh) {
    switch (position) {
        case AdPosition::Top:
            return {(sw - w) / 2, 0, w, h};
        case AdPosition::Bottom:
            return {(sw - w) / 2, sh - h, w, h};
        case AdPosition::TopLeft:
            return {0, 0, w, h};
        case AdPosition::TopRight:
            return {sw - w, 0, w, h};
        case AdPosition::BottomLeft:
            return {0, sh - h, w, h};
        case AdPosition::BottomRight:
            return {sw - w, sh - h, w, h};
        case AdPosition::Center:
            break;
    }
    // Center leaves the switch to end up here, so every path returns a rectangle.
    return {(sw - w) / 2, (sh - h) / 2, w, h};
}

}  // namespace

void BannerAds::ShowBannerAd(BannerAdTypes kind) {
    if (Index(kind) < 0 || Index(kind) > 2) return;
    m_wanted[Index(kind)] = true;
    if (Ads().Sdk().GetConsentStatus() == ConsentStatus::Required) return;  // nothing asked for before the answer
    if (AdConstants::GetInternetStatus()) {
        if (kind == BannerAdTypes::BANNER) RequestBannerAd();
        if (kind == BannerAdTypes::ADAPTIVE) RequestAdaptiveBannerAd();
        if (kind == BannerAdTypes::NATIVE) RequestNativeBannerAd();
        return;
    }
    // No banner can come: no space is marked, where an empty frame would stand over the game for good.
    ClearBackdrop(kind);
}

void BannerAds::HideBannerAd(BannerAdTypes kind) {
    if (Index(kind) < 0 || Index(kind) > 2) return;
    m_wanted[Index(kind)] = false;
    HideSdkBannerAd(kind);
    ClearBackdrop(kind);
}

void BannerAds::DestroyBannerAd(BannerAdTypes kind) {
    if (Index(kind) < 0 || Index(kind) > 2) return;
    m_wanted[Index(kind)] = false;
    DestroySdkBannerAd(kind);
    ClearBackdrop(kind);
}

void BannerAds::RequestWantedBanners() {
    for (BannerAdTypes kind : {BannerAdTypes::BANNER, BannerAdTypes::ADAPTIVE, BannerAdTypes::NATIVE})
        if (m_wanted[Index(kind)]) ShowBannerAd(kind);
}

void BannerAds::HideSdkBannerAd(BannerAdTypes kind) {
    // View answers an unknown kind with the standard banner, and m_loaded has three entries.
    // Without this check a kind outside 0 to 2 would act on the wrong view or reach past the
    // array.
    if (Index(kind) < 0 || Index(kind) > 2) return;
    if (auto& view = View(kind)) view->Hide();
}

// A view destroyed while it loads takes its load with it: the late answer is dropped, so nothing else would end the
// request and no banner of the kind would ever be asked for again.
void BannerAds::DestroySdkBannerAd(BannerAdTypes kind) {
    if (Index(kind) < 0 || Index(kind) > 2) return;
    auto& view = View(kind);
    if (!view) return;
    view->Destroy();
    view.reset();
    m_loaded[Index(kind)] = false;
    Requested(kind) = false;
}

void BannerAds::RequestBannerAd() {
    BannerBgManager* drawer = Drawer();
    if (Ads().ANDROID_Banner.empty() || Ads().isBannerAdBeingRequested || !AdConstants::showBannerAd) {
        // A load already out keeps its space marked; a kind that cannot load marks none.
        if (drawer && CanCome(BannerAdTypes::BANNER))
            drawer->SetDefaultBannerSize();
        else
            ClearBackdrop(BannerAdTypes::BANNER);
        return;
    }
    LogGated("------ REQUESTING BANNER AD -------");
    if (auto& view = Ads().bannerView) {
        if (Reachable() && drawer) drawer->SetBannerSize(*view);
        view->Show();
        AdController::BannerAdLoadingSuccessful();
        return;
    }
    Ads().Banner_adSize = Ads().HasSmartbanner ? AdSize::SmartBanner() : AdSize::Banner();
    Ads().bannerView = Ads().Sdk().CreateBannerView(Ads().ANDROID_Banner, Ads().Banner_adSize, Ads().banner_Position);
    m_loaded[Index(BannerAdTypes::BANNER)] = false;
    if (!Ads().bannerView) return;
    if (Reachable() && drawer) drawer->SetBannerSize(*Ads().bannerView);
    Subscribe(BannerAdTypes::BANNER, *Ads().bannerView);
    Ads().isBannerAdBeingRequested = true;
    Ads().bannerView->LoadAd(Ads().CreateAdRequest());
}

void BannerAds::RequestAdaptiveBannerAd() {
    BannerBgManager* drawer = Drawer();
    if (Ads().ANDROID_Banner.empty() || Ads().isAdaptiveBannerBeingRequested || !AdConstants::showAdaptiveBannerAd) {
        if (Reachable() && drawer && CanCome(BannerAdTypes::ADAPTIVE))
            drawer->SetDefaultAdaptiveBannerSize();
        else
            ClearBackdrop(BannerAdTypes::ADAPTIVE);
        return;
    }
    LogGated("------ REQUESTING ADAPTIVE BANNER AD -------");
    if (auto& view = Ads().adaptiveBannerView) {
        view->Show();
        if (Reachable() && drawer) drawer->SetAdaptivBannerSize(*view);
        AdController::AdaptiveBannerAdLoadingSuccessful();
        return;
    }
    Ads().adaptiveBanner_Adsize = AdSize::AnchoredAdaptive(AdSize::FullWidth);
    Ads().adaptiveBannerView =
        Ads().Sdk().CreateBannerView(Ads().ANDROID_Banner, Ads().adaptiveBanner_Adsize, Ads().adaptiveBannerPosition);
    m_loaded[Index(BannerAdTypes::ADAPTIVE)] = false;
    if (!Ads().adaptiveBannerView) return;
    if (Reachable() && drawer) drawer->SetAdaptivBannerSize(*Ads().adaptiveBannerView);
    Subscribe(BannerAdTypes::ADAPTIVE, *Ads().adaptiveBannerView);
    Ads().isAdaptiveBannerBeingRequested = true;
    Ads().adaptiveBannerView->LoadAd(Ads().CreateAdRequest());
}

void BannerAds::RequestNativeBannerAd() {
    BannerBgManager* drawer = Drawer();
    if (Ads().ANDROID_NativeBanner.empty() || Ads().isNativeBannerAdBeingRequested ||
        !AdConstants::showNativeBannerAd) {
        if (Reachable() && drawer && CanCome(BannerAdTypes::NATIVE))
            drawer->SetDefaultNativeSize();
        else
            ClearBackdrop(BannerAdTypes::NATIVE);
        return;
    }
    LogGated("------ REQUESTING NATIVE BANNER AD -------");
    if (auto& view = Ads().nativeBannerView) {
        if (Reachable() && drawer) drawer->SetNativeSize(*view);
        view->Show();
        AdController::NativeBannerShow();
        return;
    }
    Ads().nativeBannerView =
        Ads().Sdk().CreateBannerView(Ads().ANDROID_NativeBanner, AdSize::MediumRectangle(), Ads().nativebannerPosition);
    m_loaded[Index(BannerAdTypes::NATIVE)] = false;
    if (!Ads().nativeBannerView) return;
    if (Reachable() && drawer) drawer->SetNativeSize(*Ads().nativeBannerView);
    Subscribe(BannerAdTypes::NATIVE, *Ads().nativeBannerView);
    Ads().isNativeBannerAdBeingRequested = true;
    Ads().nativeBannerView->LoadAd(Ads().CreateAdRequest());
}

// Each answer tells the analytics reporter, when the run has one, what showed and what an impression paid.
namespace {
void ReportShown(std::string_view adType) {
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->AdAnalysis(adType);
}
// Without a view the payment is still reported, with empty response details.
void ReportPaid(std::string_view adString, const std::shared_ptr<BannerView>& view, const AdValue& value) {
    if (auto* reporter = ZeltAnalysisManager::Instance.Get())
        reporter->PaidAdAnalytics(adString, view ? view->GetResponseInfo() : ResponseInfo{}, value);
}
}  // namespace

// Reached only through the handlers set in Subscribe or a direct call, so it expects to be on the
// main thread. Clearing the flag lets later requests through, and they then find the view and show
// it again.
void BannerAds::Callback_BannerAdLoaded() {
    LogGated("------ BANNER AD LOADED -------");
    ReportShown("BANNER");
    Ads().isBannerAdBeingRequested = false;
    m_loaded[Index(BannerAdTypes::BANNER)] = true;
    AdController::BannerAdLoadingSuccessful();
}

void BannerAds::Callback_BannerAdLoadFailed() {
    LogGated("------ LOAD FAILED BANNER AD -------");
    Ads().isBannerAdBeingRequested = false;
    DestroySdkBannerAd(BannerAdTypes::BANNER);
    ClearBackdrop(BannerAdTypes::BANNER);  // no banner is coming: the frame goes with it
    AdController::BannerLoadingFailed();
}

// Bound to the view's full-screen-content-opened event, not to the Show call, so showing a kept
// view again does not by itself lead here.
void BannerAds::Callback_BannerAdShowing() {
    LogGated("------ SHOWING BANNER AD -------");
    Ads().isBannerAdBeingRequested = false;
    ReportShown("BANNER");
}

void BannerAds::Callback_BannerAdPaidEvent(const AdValue& value) {
    // Written whatever showLogs says, unlike the messages that go through LogGated.
    Ads().Logger().Info("------ PAID EVENT BannerAd -------");
    ReportPaid("BANNER", Ads().bannerView, value);
}

void BannerAds::Callback_AdaptiveBannerAdLoaded() {
    LogGated("------ ADAPTIVE BANNER AD LOADED -------");
    ReportShown("ADAPTIVE_BANNER");
    Ads().isAdaptiveBannerBeingRequested = false;
    m_loaded[Index(BannerAdTypes::ADAPTIVE)] = true;
    AdController::AdaptiveBannerAdLoadingSuccessful();
}

void BannerAds::Callback_AdaptiveBannerAdLoadFailed() {
    LogGated("------ LOAD FAILED ADAPTIVE BANNER AD -------");
    Ads().isAdaptiveBannerBeingRequested = false;
    DestroySdkBannerAd(BannerAdTypes::ADAPTIVE);
    ClearBackdrop(BannerAdTypes::ADAPTIVE);  // no banner is coming: the frame goes with it
    AdController::AdaptiveBannerLoadingFailed();
}

void BannerAds::Callback_AdaptiveBannerAdShowing() {
    LogGated("------ SHOWING ADAPTIVE BANNER AD -------");
    ReportShown("ADAPTIVE_BANNER");
    Ads().isAdaptiveBannerBeingRequested = false;
}

void BannerAds::Callback_AdaptiveBannerAdPaidEvent(const AdValue& value) {
    Ads().Logger().Info("------ PAID EVENT Adaptive BannerAd -------");
    ReportPaid("ADAPTIVE", Ads().adaptiveBannerView, value);
}

void BannerAds::Callback_NativeBannerAdLoaded() {
    LogGated("------ NATIVE BANNER AD LOADED -------");
    ReportShown("NATIVE_BANNER");
    Ads().isNativeBannerAdBeingRequested = false;
    m_loaded[Index(BannerAdTypes::NATIVE)] = true;
    AdController::NativeBannerShow();
}

void BannerAds::Callback_NativeBannerAdLoadFailed() {
    LogGated("------ LOAD FAILED NATIVE BANNER AD -------");
    DestroySdkBannerAd(BannerAdTypes::NATIVE);
    ClearBackdrop(BannerAdTypes::NATIVE);  // no banner is coming: the frame goes with it
    Ads().isNativeBannerAdBeingRequested = false;
    AdController::NativeBannerLoadingFailed();
}

// Unlike its two siblings this sends nothing to analytics; for the native kind only the load
// counts as shown.
void BannerAds::Callback_NativeBannerAdShowing() {
    LogGated("------ SHOWING NATIVE BANNER AD -------");
    Ads().isNativeBannerAdBeingRequested = false;
}

void BannerAds::Callback_NativeBannerAdPaidEvent(const AdValue& value) {
    ReportPaid("NATIVE", Ads().nativeBannerView, value);
    Ads().Logger().Info("------ PAID EVENT NATIVE BANNER -------");
}

void BannerAds::Publish(ScreenBanners& screen) {
    Engine& engine = Ads().GetEngine();
    const float sw = BannerBgManager::ScreenWidth(engine), sh = BannerBgManager::ScreenHeight(engine);
    for (BannerAdTypes kind : {BannerAdTypes::BANNER, BannerAdTypes::ADAPTIVE, BannerAdTypes::NATIVE}) {
        const auto& view = View(kind);
        if (!view || !m_loaded[Index(kind)] || !view->Visible()) continue;
        const BannerContent content = view->Content();
        const float w = BannerBgManager::WidthInPixels(engine, *view);
        const float h = BannerBgManager::HeightInPixels(engine, *view);
        screen.Add(ScreenBanners::Banner{Anchored(view->Position(), w, h, sw, sh), content.Title, content.Text});
    }
    BannerBgManager* drawer = Ads().showBannerBackground ? Drawer() : nullptr;
    for (BannerAdTypes kind : {BannerAdTypes::BANNER, BannerAdTypes::ADAPTIVE, BannerAdTypes::NATIVE}) {
        if (!m_wanted[Index(kind)] || !CanCome(kind)) continue;
        const AdSize size = kind == BannerAdTypes::NATIVE     ? AdSize::MediumRectangle()
                            : kind == BannerAdTypes::ADAPTIVE ? AdSize::AnchoredAdaptive(AdSize::FullWidth)
                            : Ads().HasSmartbanner            ? AdSize::SmartBanner()
                                                              : AdSize::Banner();
        const AdPosition position = kind == BannerAdTypes::NATIVE     ? Ads().nativebannerPosition
                                    : kind == BannerAdTypes::ADAPTIVE ? Ads().adaptiveBannerPosition
                                                                      : Ads().banner_Position;
        const float w = BannerBgManager::WidthInPixels(engine, size), h = BannerBgManager::HeightInPixels(engine, size);
        screen.Keep(Anchored(position, w, h, sw, sh));
        if (drawer) screen.Keep(drawer->BackdropRect(kind, w, h));
    }
}

bool BannerAds::CanCome(BannerAdTypes kind) {
    if (Ads().Sdk().GetConsentStatus() == ConsentStatus::Required || !AdConstants::GetInternetStatus()) return false;
    if (kind == BannerAdTypes::NATIVE) return !Ads().ANDROID_NativeBanner.empty() && AdConstants::showNativeBannerAd;
    if (kind == BannerAdTypes::ADAPTIVE) return !Ads().ANDROID_Banner.empty() && AdConstants::showAdaptiveBannerAd;
    return !Ads().ANDROID_Banner.empty() && AdConstants::showBannerAd;
}

bool& BannerAds::Requested(BannerAdTypes kind) {
    if (kind == BannerAdTypes::ADAPTIVE) return Ads().isAdaptiveBannerBeingRequested;
    if (kind == BannerAdTypes::NATIVE) return Ads().isNativeBannerAdBeingRequested;
    return Ads().isBannerAdBeingRequested;
}

// Returns a reference to the controller's own pointer, so that DestroySdkBannerAd can reset it
// through the result.
std::shared_ptr<BannerView>& BannerAds::View(BannerAdTypes kind) {
    if (kind == BannerAdTypes::ADAPTIVE) return Ads().adaptiveBannerView;
    if (kind == BannerAdTypes::NATIVE) return Ads().nativeBannerView;
    return Ads().bannerView;
}

BannerBgManager* BannerAds::Drawer() {
    return Ads().bannerBGScript.Get();
}

// The network raises its events on a thread of its own: each is handled on the main thread, for the view that
// raised it while that view is still its kind's.
void BannerAds::Subscribe(BannerAdTypes kind, BannerView& view) {
    // Kept by reference in the handlers below, so the engine's dispatcher must outlive every event
    // the view can raise.
    auto& dispatcher = Ads().GetEngine().Dispatcher();
    const Ref<AdController> owner = Ads().SelfAs<AdController>();
    // Weak on purpose: the view stores these handlers, and a shared pointer to itself inside them
    // would keep it alive for good.
    const std::weak_ptr<BannerView> raised = View(kind);
    auto onMain = [&dispatcher, owner, raised, kind](std::function<void(BannerAds&)> handle) {
        dispatcher.Post([owner, raised, kind, handle] {
            AdController* ads = owner.Get();
            if (!ads) return;
            // The locked pointer also holds the view while the handler runs, so a failure callback
            // can destroy and reset the controller's pointer without the view vanishing in the
            // middle of its own event.
            auto current = raised.lock();
            // Compared when the posted work runs, not when the event is raised, because the view
            // may have been replaced while the work was waiting in the queue.
            if (!current || current != ads->Banners().View(kind)) return;
            handle(ads->Banners());
        });
    };
    using Handler = void (BannerAds::*)();
    // Starts with the standard banner's callbacks; the branches below swap in another kind's set,
    // so that the wiring is written only once.
    Handler loaded = &BannerAds::Callback_BannerAdLoaded, failed = &BannerAds::Callback_BannerAdLoadFailed,
            opening = &BannerAds::Callback_BannerAdShowing;
    void (BannerAds::*paid)(const AdValue&) = &BannerAds::Callback_BannerAdPaidEvent;
    if (kind == BannerAdTypes::ADAPTIVE) {
        loaded = &BannerAds::Callback_AdaptiveBannerAdLoaded, failed = &BannerAds::Callback_AdaptiveBannerAdLoadFailed,
        opening = &BannerAds::Callback_AdaptiveBannerAdShowing, paid = &BannerAds::Callback_AdaptiveBannerAdPaidEvent;
    } else if (kind == BannerAdTypes::NATIVE) {
        loaded = &BannerAds::Callback_NativeBannerAdLoaded, failed = &BannerAds::Callback_NativeBannerAdLoadFailed,
        opening = &BannerAds::Callback_NativeBannerAdShowing, paid = &BannerAds::Callback_NativeBannerAdPaidEvent;
    }
    view.OnBannerAdLoaded = [onMain, loaded] { onMain([loaded](BannerAds& b) { (b.*loaded)(); }); };
    view.OnBannerAdLoadFailed = [onMain, failed](const AdError&) { onMain([failed](BannerAds& b) { (b.*failed)(); }); };
    view.Events.OnAdFullScreenContentOpened = [onMain, opening] {
        onMain([opening](BannerAds& b) { (b.*opening)(); });
    };
    // The setting is read once for each view: changing it later has no effect on a view already
    // subscribed.
    if (Ads().sendAdPaidEvents)
        view.Events.OnAdPaid = [onMain, paid](const AdValue& value) {
            onMain([paid, value](BannerAds& b) { (b.*paid)(value); });
        };
}

void BannerAds::ClearBackdrop(BannerAdTypes kind) {
    BannerBgManager* drawer = Drawer();
    if (!drawer) return;
    if (kind == BannerAdTypes::BANNER) drawer->DestroyBannerBG();
    if (kind == BannerAdTypes::ADAPTIVE) drawer->DestroyAdaptiveBannerBG();
    if (kind == BannerAdTypes::NATIVE) drawer->DestroyNativeG();
}

void BannerAds::LogGated(std::string_view text) {
    if (Ads().showLogs) Ads().Logger().Info(text);
}

}  // namespace carlot
