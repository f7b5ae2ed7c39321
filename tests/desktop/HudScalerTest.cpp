#include <gtest/gtest.h>

#include "desktop/HudScaler.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiText.h"
#include "tests/platform/ExpectRect.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

using testing::ExpectRect;

// The play scene's HUD groups: each grows about its nearest edge or the middle, and never leaves the canvas.
TEST(HudScaler, GroupsGrowAboutTheirCornerAndStayOnTheCanvas) {
    // Distances from the anchor scale along with the size. The minimap's right margin of 20
    // becomes 30, so x is 1280 - 30 - 300 = 950. The chat panel scales about the canvas middle:
    // its top would be 360 - 1.5 * 250 = -15 and is moved to 0. The tall panel can grow only by
    // 720 / 600 = 1.2.
    const struct {
        const char* name;
        ScreenRect rect;
        float scale;
        ScreenRect placed;
    } cases[] = {
        {"cash box, top left", {20, 16, 250, 52}, 1.5f, {30, 24, 375, 78}},
        {"minimap, top right", {1060, 80, 200, 200}, 1.5f, {950, 120, 300, 300}},
        {"chat panel, middle, pushed down onto the canvas", {370, 110, 540, 470}, 1.5f, {235, 0, 810, 705}},
        {"chat panel, smaller", {370, 110, 540, 470}, 0.75f, {437.5f, 172.5f, 405, 352.5f}},
        {"walk hint, bottom left", {20, 684, 520, 28}, 1.25f, {25, 675, 650, 35}},
        {"a panel too tall to grow all the way", {140, 60, 1000, 600}, 1.5f, {40, 0, 1200, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRect(HudScaler::Place(c.rect, c.scale).Box, c.placed);
    }
}

TEST(HudScaler, ScalesGroupsWithTheirChildrenForOneDrawingOnly) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("Hud", [](Scene& s) {
        auto& canvas = s.Create("BasePanel");
        canvas.Add<UiElement>().Rect = {0, 0, 1280, 720};
        auto& box = s.Create("BalanceBox", &canvas);
        box.Add<UiElement>().Rect = {20, 16, 250, 52};
        auto& balance = s.Create("Balance", &box);
        balance.Add<UiElement>().Rect = {100, 16, 160, 52};
        balance.Add<UiText>().FontSize = 28;
        auto& pause = s.Create("PausePanel");
        auto& cover = pause.Add<UiElement>();
        cover.Rect = {0, 0, 1280, 720};
        cover.Background = {0.02f, 0.03f, 0.05f, 0.96f};
        s.Create("PauseTitle", &pause).Add<UiElement>().Rect = {340, 130, 600, 80};
        s.Create("SettingsBtn", &pause).Add<UiElement>().Rect = {490, 500, 300, 66};
    });
    engine.LoadSceneNow("Hud");
    Scene& scene = engine.ActiveScene();
    auto rect = [&](const char* path) { return scene.FindByPath(path)->Get<UiElement>()->Rect; };
    UiText& text = *scene.FindByPath("/BasePanel/BalanceBox/Balance")->Get<UiText>();
    {
        HudScaler scaled(scene, 1.5f);
        ExpectRect(rect("/BasePanel"), {0, 0, 1280, 720});  // a whole screen stays as it is
        ExpectRect(rect("/BasePanel/BalanceBox"), {30, 24, 375, 78});
        ExpectRect(rect("/BasePanel/BalanceBox/Balance"), {150, 24, 240, 78});
        EXPECT_FLOAT_EQ(text.FontSize, 42);
        // The pause panel's title and buttons grow together, round the middle of all of them, in their order.
        ExpectRect(rect("/PausePanel"), {0, 0, 1280, 720});
        ExpectRect(rect("/PausePanel/PauseTitle"), {190, 15, 900, 120});
        ExpectRect(rect("/PausePanel/SettingsBtn"), {415, 570, 450, 99});
    }
    ExpectRect(rect("/BasePanel/BalanceBox/Balance"), {100, 16, 160, 52});
    EXPECT_FLOAT_EQ(text.FontSize, 28);
}

}  // namespace
}  // namespace carlot
