#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/UiElement.h"

namespace carlot {

class Engine;

// Ad banners on the screen, over the HUD: the marked space of each (a bordered backdrop with its "AD" label), the
// ads themselves, and the strips of the banners the game wants that have not come yet, as the ad layer places them,
// in window points from the top-left of the screen that FrameInput gives. The ad layer writes them once a frame; the
// window draws the backdrops and banners after the HUD, and fits the HUD's canvas into the part of the window all
// three leave free, so no banner ever covers a button and the HUD does not move when one arrives. A service of the
// engine.
class ScreenBanners {
public:
    explicit ScreenBanners(Engine&) {}
    ScreenBanners() = default;

    struct Backdrop {
        ScreenRect Rect;
        Color Fill;
        Color Border;
        int BorderWidth = 3;  ///< window points
        ScreenRect Label;     ///< where "AD" is written
        Color LabelColor;
        int LabelFontSize = 12;
    };
    // A banner ad on screen: the network's promotion, drawn by the game as a coloured strip.
    struct Banner {
        ScreenRect Rect;
        std::string Title;
        std::string Text;
    };

    void Clear();
    void Add(const Backdrop& backdrop) { m_backdrops.push_back(backdrop); }
    void Add(const Banner& banner) { m_banners.push_back(banner); }
    void Keep(const ScreenRect& strip) { m_kept.push_back(strip); }  ///< kept free for a banner that may come
    const std::vector<Backdrop>& Backdrops() const { return m_backdrops; }
    const std::vector<Banner>& Banners() const { return m_banners; }
    const std::vector<ScreenRect>& Kept() const { return m_kept; }

    // The part of a `width` x `height` window the HUD may use: the window less a strip along one edge for each
    // banner, backdrop and kept strip in it, the edge chosen so the 1280 x 720 canvas stays as large as it can.
    ScreenRect FreeArea(float width, float height) const;

private:
    std::vector<Backdrop> m_backdrops;
    std::vector<Banner> m_banners;
    std::vector<ScreenRect> m_kept;
};

}  // namespace carlot
