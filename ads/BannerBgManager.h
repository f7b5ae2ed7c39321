#pragma once

#include <functional>
#include <optional>

#include "ads/AdEnumerations.h"
#include "ads/BannerPicture.h"
#include "ads/BannerPositionValues.h"
#include "platform/core/Reflection.h"
#include "platform/services/AdsSdk.h"
#include "platform/ui/UiElement.h"

namespace carlot {

// Marks where a banner is, or will be, on the screen while it loads: a coloured, bordered backdrop with an "AD"
// label behind each banner kind. It sits on the ad controller's object when the controller's showBannerBackground
// is set; the controller sizes and clears it. Sizes are screen pixels: on the desktop, window points, with the
// screen's dpi at 160 for a 1280 x 720 window and growing with it.
class BannerBgManager : public Component {
    CARLOT_COMPONENT(BannerBgManager)
public:
    // The safe-area source: the screen's safe area now. None stops the drawing. The desktop has no notch: the whole
    // screen.
    std::function<ScreenRect()> ScreenSafeArea = WholeScreen;
    ScreenRect SafeAreaRect;

    std::optional<BannerPicture> bannerTexture, adaptiveTexture, nativeTexture;  ///< none: paint on the next pass
    Color BannerColor{0.15f, 0.17f, 0.22f, 1}, bannerBorderColor{1, 0.84f, 0.2f, 1};
    Color adaptiveColor{0.15f, 0.17f, 0.22f, 1}, adaptiveBorderColor{1, 0.84f, 0.2f, 1};
    Color nativeColor{0.15f, 0.17f, 0.22f, 1}, nativeBorderColor{1, 0.84f, 0.2f, 1};
    Color adLabelColor{1, 0.84f, 0.2f, 1};
    bool showBannerBg = false, showAdaptiveBg = false, showNativeBg = false;
    float bannerWidht = 0, bannerHeight = 0, adaptiveBannerWidht = 0, adaptiveBannerHeight = 0, nativeWidht = 0,
          nativeHeight = 0;  ///< screen pixels; 0 is no backdrop
    float defaultBannerWidht = 0, defaultBannerHeight = 0, defaultAdaptiveWidht = 0, defaultAdaptiveHeight = 0,
          defaultNativeWidht = 0, defaultNativeHeight = 0;
    int borderWidth = 3;
    int label_Widht = 20, label_Height = 20;
    int label_FontSize = 12;
    BannerPositionValues bannerPos, adaptivePos, nativePos;
    ScreenRect LastSafeArea;
    int LastScreenSize[2] = {0, 0};
    int LastOrientation = 0;  ///< 0 landscape: the game is played lying down

    // Sizes, from the controller.
    void SetDefaultBannerSize();
    void SetBannerSize(const BannerView& view);
    void DestroyBannerBG();
    void SetDefaultAdaptiveBannerSize();
    void SetAdaptivBannerSize(const BannerView& view);
    void DestroyAdaptiveBannerBG();
    void SetDefaultNativeSize();
    void SetNativeSize(const BannerView& view);
    void DestroyNativeG();

    // One drawing pass: paints what needs painting and puts the backdrops on the screen (ScreenBanners).
    void DrawPass();
    BannerPositionValues GetBannerPosition(AdPosition position, int tw, int th, BannerAdTypes kind) const;
    // Where the kind's backdrop would stand for a banner of `width` x `height` pixels, margin included, as the
    // drawing pass places it.
    ScreenRect BackdropRect(BannerAdTypes kind, float width, float height) const;

    void OnCreated() override;
    void OnFrame() override;

    // The screen as the banners see it: size in pixels and dpi.
    float ScreenWidth() const { return ScreenWidth(GetEngine()); }
    float ScreenHeight() const { return ScreenHeight(GetEngine()); }
    float ScreenDpi() const { return ScreenDpi(GetEngine()); }
    // A banner view's size on this screen, in pixels.
    float WidthInPixels(const BannerView& view) const { return WidthInPixels(GetEngine(), view); }
    float HeightInPixels(const BannerView& view) const { return HeightInPixels(GetEngine(), view); }
    static ScreenRect WholeScreen();
    static float ScreenWidth(Engine& engine);
    static float ScreenHeight(Engine& engine);
    static float ScreenDpi(Engine& engine);
    static float WidthInPixels(Engine& engine, const BannerView& view);
    static float HeightInPixels(Engine& engine, const BannerView& view);
    static float WidthInPixels(Engine& engine, AdSize size);
    static float HeightInPixels(Engine& engine, AdSize size);

private:
    void Refresh();
    bool m_conformX = false, m_conformY = false;
};

}  // namespace carlot
