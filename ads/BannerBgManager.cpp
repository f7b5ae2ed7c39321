#include "ads/BannerBgManager.h"

#include <algorithm>

#include "ads/AdController.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "platform/ui/ScreenBanners.h"

namespace carlot {

CARLOT_REFLECT(BannerBgManager, FIELD(BannerColor), FIELD(bannerBorderColor), FIELD(adaptiveColor),
               FIELD(adaptiveBorderColor), FIELD(nativeColor), FIELD(nativeBorderColor), FIELD(adLabelColor),
               FIELD(showBannerBg), FIELD(showAdaptiveBg), FIELD(showNativeBg), FIELD(bannerWidht), FIELD(bannerHeight),
               FIELD(adaptiveBannerWidht), FIELD(adaptiveBannerHeight), FIELD(nativeWidht), FIELD(nativeHeight),
               FIELD(defaultBannerWidht), FIELD(defaultBannerHeight), FIELD(defaultAdaptiveWidht),
               FIELD(defaultAdaptiveHeight), FIELD(defaultNativeWidht), FIELD(defaultNativeHeight), FIELD(borderWidth),
               FIELD(label_Widht), FIELD(label_Height), FIELD(label_FontSize), FIELD(LastOrientation),
               OP(SetDefaultBannerSize), OP(DestroyBannerBG), OP(SetDefaultAdaptiveBannerSize),
               OP(DestroyAdaptiveBannerBG), OP(SetDefaultNativeSize), OP(DestroyNativeG));

namespace {

constexpr float kBaseDpi = 160;

// Without a controller the answer is no, and the fixed default widths apply.
bool Smart() {
    auto* ads = AdController::instance.Get();
    return ads && ads->HasSmartbanner;
}

// Whole-pixel halves, rounded down: 51 gives 25.
int Half(int value) {
    return value / 2;
}

}  // namespace

// Sizes of the standard banner: the view's own, or the kind's default while there is none to measure.
void BannerBgManager::SetDefaultBannerSize() {
    // Ad units are scaled by density / 160. On a 1280 by 720 screen the density is 160, so the
    // default is 290 by 30 pixels, and the margin added in DrawPass makes it 320 by 50.
    defaultBannerWidht = Smart() ? ScreenWidth() : ScreenDpi() * 290 / 160;
    defaultBannerHeight = ScreenDpi() * 30 / 160;
    bannerWidht = defaultBannerWidht;
    bannerHeight = defaultBannerHeight;
}

void BannerBgManager::SetBannerSize(const BannerView& view) {
    // Dropping the picture is what makes DrawPass paint and place it again at the new size. The
    // default sizes set on their own leave a painted picture as it is.
    bannerTexture.reset();
    bannerWidht = WidthInPixels(view);
    bannerHeight = HeightInPixels(view);
    // Written as "not greater than zero" so that zero and negative sizes both fall back to the
    // default.
    if (!(bannerWidht > 0) || !(bannerHeight > 0)) SetDefaultBannerSize();
}

void BannerBgManager::DestroyBannerBG() {
    bannerTexture.reset();
    // Size and picture go together: the zero size stops the drawing, and the missing picture has
    // the next size painted anew.
    bannerWidht = bannerHeight = 0;
}

void BannerBgManager::SetDefaultAdaptiveBannerSize() {
    defaultAdaptiveWidht = ScreenWidth();
    // 20 units here and the 30 pixels added in DrawPass make a strip 50 pixels high at density
    // 160.
    defaultAdaptiveHeight = ScreenDpi() * 20 / 160;
    adaptiveBannerWidht = defaultAdaptiveWidht;
    adaptiveBannerHeight = defaultAdaptiveHeight;
}

void BannerBgManager::SetAdaptivBannerSize(const BannerView& view) {
    adaptiveTexture.reset();
    adaptiveBannerWidht = WidthInPixels(view);
    adaptiveBannerHeight = HeightInPixels(view);
    if (!(adaptiveBannerWidht > 0) || !(adaptiveBannerHeight > 0)) SetDefaultAdaptiveBannerSize();
}

void BannerBgManager::DestroyAdaptiveBannerBG() {
    adaptiveTexture.reset();
    adaptiveBannerWidht = adaptiveBannerHeight = 0;
}

void BannerBgManager::SetDefaultNativeSize() {
    // With the margin, 270 by 230 becomes 300 by 250 at density 160.
    defaultNativeWidht = Smart() ? ScreenWidth() : ScreenDpi() * 270 / 160;
    defaultNativeHeight = ScreenDpi() * 230 / 160;
    nativeWidht = defaultNativeWidht;
    nativeHeight = defaultNativeHeight;
}

void BannerBgManager::SetNativeSize(const BannerView& view) {
    nativeTexture.reset();
    nativeWidht = WidthInPixels(view);
    nativeHeight = HeightInPixels(view);
    if (!(nativeWidht > 0) || !(nativeHeight > 0)) SetDefaultNativeSize();
}

void BannerBgManager::DestroyNativeG() {
    nativeTexture.reset();
    nativeWidht = nativeHeight = 0;
}

// The standard, adaptive and native backdrops, in that order. A picture is painted once, when its kind was sized,
// and its place fixed with it; the 30 by 20 pixel margin goes round the banner itself.
void BannerBgManager::DrawPass() {
    auto* ads = AdController::instance.Get();
    if (!ads || !ads->showBannerBackground) return;
    // Worked out again on each pass, so a value set from outside lasts only until the next one.
    showBannerBg = bannerWidht > 0 && bannerHeight > 0;
    showAdaptiveBg = adaptiveBannerWidht > 0 && adaptiveBannerHeight > 0;
    showNativeBg = nativeWidht > 0 && nativeHeight > 0;
    if (!ScreenSafeArea) return;
    SafeAreaRect = ScreenSafeArea();
    const int screenW = static_cast<int>(ScreenWidth());
    // How much narrower the safe area is than the screen: 2400 against 2300 pixels moves the
    // standard and native backdrops 100 to the right. The full-width adaptive one is not moved.
    const float shift = static_cast<float>(screenW) - SafeAreaRect.width;
    auto& screen = GetEngine().Service<ScreenBanners>();
    auto put = [&](const BannerPicture& picture, float x, float y, float width, float labelX, float labelY) {
        ScreenBanners::Backdrop backdrop;
        backdrop.Rect = {x, y, width, static_cast<float>(picture.Height)};
        backdrop.Fill = picture.Fill;
        backdrop.Border = picture.Border;
        backdrop.BorderWidth = picture.ThinSides ? 1 : picture.BorderWidth;
        backdrop.Label = {labelX, labelY, static_cast<float>(label_Widht), static_cast<float>(label_Height)};
        backdrop.LabelColor = adLabelColor;
        backdrop.LabelFontSize = label_FontSize;
        screen.Add(backdrop);
    };
    // Width and height are references, so the margin stays in the stored size. That is why this
    // may run only while the kind has no picture; run on every pass, it would let the backdrop
    // grow each time.
    auto paint = [&](float& width, float& height, Color fill, Color border, AdPosition position, BannerAdTypes kind) {
        width += 30;
        height += 20;
        BannerPicture picture{static_cast<int>(width), static_cast<int>(height), fill, border, borderWidth, false};
        return std::pair{picture, GetBannerPosition(position, picture.Width, picture.Height, kind)};
    };
    if (showBannerBg) {
        if (!bannerTexture) {
            auto [picture, place] = paint(bannerWidht, bannerHeight, BannerColor, bannerBorderColor,
                                          ads->banner_Position, BannerAdTypes::BANNER);
            bannerTexture = picture;
            bannerPos = place;
        }
        put(*bannerTexture, bannerPos.posX + shift, bannerPos.posY, static_cast<float>(bannerTexture->Width),
            bannerPos.labelX + shift, bannerPos.labelY);
    }
    if (showAdaptiveBg) {
        if (!adaptiveTexture) {
            // The adaptive strip takes the screen's whole width whatever was measured, so only its
            // height gets a margin, and its thin sides reduce the border to 1 pixel.
            adaptiveBannerWidht = static_cast<float>(screenW);
            adaptiveBannerHeight += 30;
            BannerPicture picture{
                screenW, static_cast<int>(adaptiveBannerHeight), adaptiveColor, adaptiveBorderColor, borderWidth, true};
            adaptiveTexture = picture;
            adaptivePos =
                GetBannerPosition(ads->adaptiveBannerPosition, picture.Width, picture.Height, BannerAdTypes::ADAPTIVE);
        }
        // The width is the screen's current one, while height and label keep their places from the
        // painting.
        put(*adaptiveTexture, adaptivePos.posX, adaptivePos.posY, static_cast<float>(screenW), adaptivePos.labelX,
            adaptivePos.labelY);
    }
    if (showNativeBg) {
        if (!nativeTexture) {
            auto [picture, place] = paint(nativeWidht, nativeHeight, nativeColor, nativeBorderColor,
                                          ads->nativebannerPosition, BannerAdTypes::NATIVE);
            nativeTexture = picture;
            nativePos = place;
        }
        put(*nativeTexture, nativePos.posX + shift, nativePos.posY, static_cast<float>(nativeTexture->Width),
            nativePos.labelX + shift, nativePos.labelY);
    }
}

// Returns the corner of a tw by th picture and of its label. At the bottom of a 1280 by 720
// screen, a 320 by 50 picture with border 2 and label width 40 gets x = 640 - 160 = 480, y = 670,
// label x = 480 + 320 - 40 = 760 and label y = 672.
BannerPositionValues BannerBgManager::GetBannerPosition(AdPosition position, int tw, int th, BannerAdTypes kind) const {
    const int sw = static_cast<int>(ScreenWidth());
    const int sh = static_cast<int>(ScreenHeight());
    const int bw = borderWidth, lw = label_Widht, fs = label_FontSize;
    // Taken from the last Refresh; only the bottom left position uses it.
    const int sy = static_cast<int>(LastSafeArea.y);
    int x = 0, y = 0, lx = 0, ly = 0;
    switch (position) {
        case AdPosition::Top:
            x = Half(sw) - Half(tw), y = 0, lx = x + tw - lw, ly = y + th - bw - fs;
            break;
        case AdPosition::Bottom:
            x = Half(sw) - Half(tw), y = sh - th, lx = x + tw - lw, ly = y + bw;
            break;
        case AdPosition::TopLeft:
            x = 0, y = 0, lx = x + tw - lw, ly = y + th - bw - 12;
            break;
        case AdPosition::TopRight:
            x = sw - tw, y = 0, lx = x + bw, ly = y + th - bw - fs;
            break;
        case AdPosition::BottomLeft:
            x = 0, y = sh - th - sy, lx = x + tw - lw, ly = y + bw;
            break;
        case AdPosition::BottomRight:
            x = sw - tw, y = sh - th, lx = x + bw, ly = y + bw;
            break;
        case AdPosition::Center:
            x = Half(sw) - Half(tw), y = Half(sh) - Half(th), lx = x + tw - lw, ly = y + th - bw - fs;
            break;
    }
    const bool centred =
        position == AdPosition::Top || position == AdPosition::Bottom || position == AdPosition::Center;
    // Moves the label further in by the border and the font size: 14 pixels for a border of 2 and
    // a font of 12.
    if (kind == BannerAdTypes::BANNER && Smart() && centred) lx = x + tw - (bw + lw + fs);
    if (kind == BannerAdTypes::ADAPTIVE) x = 0;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(lx), static_cast<float>(ly)};
}

ScreenRect BannerBgManager::BackdropRect(BannerAdTypes kind, float width, float height) const {
    auto* ads = AdController::instance.Get();
    if (!ads) return {};
    const int screenW = static_cast<int>(ScreenWidth());
    const ScreenRect safe = ScreenSafeArea ? ScreenSafeArea() : WholeScreen();
    const float shift = static_cast<float>(screenW) - safe.width;
    if (kind == BannerAdTypes::ADAPTIVE) {
        const int th = static_cast<int>(height + 30);
        const BannerPositionValues place = GetBannerPosition(ads->adaptiveBannerPosition, screenW, th, kind);
        return {place.posX, place.posY, static_cast<float>(screenW), static_cast<float>(th)};
    }
    const int tw = static_cast<int>(width + 30), th = static_cast<int>(height + 20);
    const AdPosition position = kind == BannerAdTypes::NATIVE ? ads->nativebannerPosition : ads->banner_Position;
    const BannerPositionValues place = GetBannerPosition(position, tw, th, kind);
    return {place.posX + shift, place.posY, static_cast<float>(tw), static_cast<float>(th)};
}

void BannerBgManager::OnCreated() {
    m_conformX = m_conformY = false;
    // Fills in the safe area before the first frame, for a placing that comes early.
    Refresh();
}

void BannerBgManager::OnFrame() {
    Refresh();
}

// The safe area, the screen's size and its orientation as they were when last seen.
void BannerBgManager::Refresh() {
    const ScreenRect safe = ScreenSafeArea ? ScreenSafeArea() : ScreenRect{0, 0, ScreenWidth(), ScreenHeight()};
    const int w = static_cast<int>(ScreenWidth()), h = static_cast<int>(ScreenHeight());
    // 0 is landscape, which includes a square screen, and 1 is portrait.
    const int orientation = w >= h ? 0 : 1;
    const bool same = safe.x == LastSafeArea.x && safe.y == LastSafeArea.y && safe.width == LastSafeArea.width &&
                      safe.height == LastSafeArea.height;
    if (same && w == LastScreenSize[0] && h == LastScreenSize[1] && orientation == LastOrientation) return;
    LastSafeArea = safe;
    LastScreenSize[0] = w;
    LastScreenSize[1] = h;
    LastOrientation = orientation;
}

// Can be called without an instance, and gives an empty rectangle while no engine is running.
ScreenRect BannerBgManager::WholeScreen() {
    if (!Engine::HasCurrent()) return {0, 0, 0, 0};
    Engine& engine = Engine::Current();
    return {0, 0, ScreenWidth(engine), ScreenHeight(engine)};
}

float BannerBgManager::ScreenWidth(Engine& engine) {
    return engine.Service<FrameInput>().ScreenWidth();
}

float BannerBgManager::ScreenHeight(Engine& engine) {
    return engine.Service<FrameInput>().ScreenHeight();
}

float BannerBgManager::ScreenDpi(Engine& engine) {
    // A density derived from the screen size, not the device's own. The smaller ratio counts, so
    // banners fit both ways: 2400 by 1080 gives min(1.875, 1.5) * 160 = 240.
    return kBaseDpi * std::min(ScreenWidth(engine) / 1280.0f, ScreenHeight(engine) / 720.0f);
}

float BannerBgManager::WidthInPixels(Engine& engine, const BannerView& view) {
    return WidthInPixels(engine, view.Size());
}

float BannerBgManager::HeightInPixels(Engine& engine, const BannerView& view) {
    return HeightInPixels(engine, view.Size());
}

float BannerBgManager::WidthInPixels(Engine& engine, AdSize size) {
    if (size.Width == AdSize::FullWidth) return ScreenWidth(engine);
    return static_cast<float>(size.Width) * ScreenDpi(engine) / kBaseDpi;
}

float BannerBgManager::HeightInPixels(Engine& engine, AdSize size) {
    return static_cast<float>(size.Height) * ScreenDpi(engine) / kBaseDpi;
}

}  // namespace carlot
