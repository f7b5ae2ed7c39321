#include <gtest/gtest.h>

#include "desktop/CanvasPlacement.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ScreenBanners.h"
#include "tests/platform/ExpectRect.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

using testing::ExpectRect;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// With each banner kind up (its backdrop and the ad on it), a cover or dimmer takes the whole window, over the
// banners, while a panel inside it and a bare frame's content keep to what the banners leave.
TEST(CanvasPlacement, CoversTakeTheWholeWindowWithEachBannerKindUp) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadSceneNow("Empty");
    Scene& scene = engine.ActiveScene();
    auto element = [&](const char* name, ScreenRect rect, Color background) -> UiElement& {
        auto& e = scene.Create(name).Add<UiElement>();
        e.Rect = rect;
        e.Background = background;
        return e;
    };
    const UiElement& pause = element("PausePanel", {0, 0, 1280, 720}, {0.02f, 0.03f, 0.05f, 1});
    const UiElement& dimmer = element("ConsentPanel", {0, 0, 1280, 720}, {0, 0, 0, 0.6f});
    const UiElement& frame = element("FPS_Canvas", {0, 0, 1280, 720}, {0, 0, 0, 0});
    const UiElement& box = element("PauseBox", {440, 160, 400, 400}, {0.07f, 0.09f, 0.13f, 1});
    const struct {
        const char* kind;
        ScreenRect banner;
        float width, height;
    } cases[] = {
        {"standard at the bottom", {465, 636, 350, 84}, 1280, 720},
        {"adaptive across the top", {0, 0, 1280, 80}, 1280, 720},
        {"native box at the bottom left", {0, 470, 300, 250}, 1280, 720},
        {"native box in a larger window", {0, 830, 300, 250}, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ScreenBanners screen;
        ScreenBanners::Backdrop backdrop;
        backdrop.Rect = c.banner;
        screen.Add(backdrop);
        screen.Add(ScreenBanners::Banner{c.banner, "Auction tonight", ""});
        const CanvasPlacement placement(c.width, c.height, screen.FreeArea(c.width, c.height));
        ExpectRect(placement.InWindow(pause), {0, 0, c.width, c.height});
        ExpectRect(placement.InWindow(dimmer), {0, 0, c.width, c.height});
        EXPECT_FALSE(Overlap(placement.InWindow(frame), c.banner));
        EXPECT_FALSE(Overlap(placement.InWindow(box), c.banner));
    }
}

}  // namespace
}  // namespace carlot
