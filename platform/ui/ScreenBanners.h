#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/UiElement.h"

namespace carlot {

class Engine;

// Ad banners on the screen, over the HUD: the marked space of each (a bordered backdrop with its "AD" label) and
// the ads themselves, as the ad layer places them, in window points from the top-left of the screen that FrameInput
// gives. The ad layer writes them once a frame; the window draws them after the HUD, and fits the HUD's canvas into
// the part of the window they leave free, so no banner ever covers a button. A service of the engine.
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
    const std::vector<Backdrop>& Backdrops() const { return m_backdrops; }
    const std::vector<Banner>& Banners() const { return m_banners; }

    // The part of a `width` x `height` window the HUD may use: the window less a strip along one edge for each
    // banner and backdrop in it, the edge chosen so the 1280 x 720 canvas stays as large as it can.
    ScreenRect FreeArea(float width, float height) const;

private:
    std::vector<Backdrop> m_backdrops;
    std::vector<Banner> m_banners;
};

}  // namespace carlot
