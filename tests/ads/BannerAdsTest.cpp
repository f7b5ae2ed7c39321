#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "ads/BannerBgManager.h"
#include "platform/net/NetworkReachability.h"
#include "platform/ui/ScreenBanners.h"
#include "tests/ads/AdLayerWorld.h"

namespace carlot::testing {

namespace {

constexpr const char* kInitialised = "------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------";

// The ad layer started on the house network with the banner switches on, its backdrop drawn.
AdController& StartWithBanners(AdLayerWorld& world) {
    world.UseOfrep();
    world.ofrepBody = Flags({{"Banner_Ad_Active", "true"}, {"BigBanner_Ad_Active", "true"}});
    AdController& ads = world.Start([](AdController& c) {
        c.useRemoteConfig = true;
        c.showBannerBackground = true;
        c.ANDROID_Banner = "house-banner";
        c.ANDROID_NativeBanner = "house-native-banner";
        c.banner_Position = AdPosition::Bottom;
        c.adaptiveBannerPosition = AdPosition::Top;
        c.nativebannerPosition = AdPosition::BottomLeft;
    });
    EXPECT_TRUE(world.PumpUntil([&] { return world.Saw(kInitialised); }));
    world.Frames(2);
    world.TakeLines();
    return ads;
}

// Frames until the network's answers have come over to the game.
void Settle(AdLayerWorld& world) {
    world.PumpUntil([&] {
        AdController& a = world.Controller();
        return !a.isBannerAdBeingRequested && !a.isAdaptiveBannerBeingRequested && !a.isNativeBannerAdBeingRequested;
    });
    world.Frames(2);
}

std::vector<std::string> Shown(AdLayerWorld& world) {
    std::vector<std::string> titles;
    for (const auto& banner : world.engine.Service<ScreenBanners>().Banners()) titles.push_back(banner.Title);
    return titles;
}

}  // namespace

TEST(BannerAds, TheStandardBannerLoadsOnceAndComesBackWithoutReloading) {
    AdLayerWorld world;
    AdController& ads = StartWithBanners(world);
    BannerBgManager& drawer = *ads.bannerBGScript;
    int raised = 0;
    AdController::bannerLoadingSuccessfulMethod.Add([&] { ++raised; });
    const int loadsBefore = world.House().LoadCalls();
    HouseAdProfile slow = world.House().Profile();
    slow.LoadLatencySeconds = 0.5;  // the load is still out while the game asks again
    world.House().SetProfile(slow);

    ads.ShowBannerAd();
    EXPECT_TRUE(ads.isBannerAdBeingRequested);
    EXPECT_EQ(drawer.bannerWidht, 320);
    EXPECT_EQ(drawer.bannerHeight, 50);
    world.Frames(1);  // painted: the banner plus its margin, with its border, at the bottom
    ASSERT_TRUE(drawer.bannerTexture.has_value());
    EXPECT_EQ(drawer.bannerTexture->Width, 350);
    EXPECT_EQ(drawer.bannerTexture->Height, 70);
    EXPECT_EQ(drawer.bannerTexture->PixelAt(2, 35), drawer.bannerBorderColor);
    EXPECT_EQ(drawer.bannerTexture->PixelAt(3, 3), drawer.BannerColor);
    EXPECT_EQ(drawer.bannerTexture->PixelAt(346, 66), drawer.BannerColor);
    EXPECT_EQ(drawer.bannerTexture->PixelAt(347, 66), drawer.bannerBorderColor);
    EXPECT_EQ(drawer.bannerPos.posY, 720 - 70);
    EXPECT_EQ(drawer.bannerPos.posX, 640 - 175);

    // Asked again while the load is out: no second load; the backdrop takes the default size, keeping its picture.
    ASSERT_TRUE(ads.isBannerAdBeingRequested);
    ads.ShowBannerAd(BannerAdTypes::BANNER);
    EXPECT_EQ(drawer.bannerWidht, 290);
    EXPECT_EQ(drawer.bannerHeight, 30);
    EXPECT_TRUE(drawer.bannerTexture.has_value());
    Settle(world);
    EXPECT_EQ(world.House().LoadCalls(), loadsBefore + 1);
    EXPECT_TRUE(world.Saw("------ REQUESTING BANNER AD -------"));
    EXPECT_TRUE(world.Saw("------ BANNER AD LOADED -------"));
    EXPECT_EQ(raised, 1);
    auto view = ads.bannerView;
    ASSERT_TRUE(view);
    ASSERT_EQ(world.engine.Service<ScreenBanners>().Banners().size(), 1u);
    const ScreenRect strip = world.engine.Service<ScreenBanners>().Banners()[0].Rect;
    EXPECT_EQ(strip.y + strip.height, 720);
    EXPECT_FALSE(world.engine.Service<ScreenBanners>().Banners()[0].Title.empty());

    // Hidden, it leaves the screen and its backdrop goes; shown again, it is the same view, not loaded again.
    ads.HideBannerAd();
    world.Frames(1);
    EXPECT_FALSE(view->Visible());
    EXPECT_EQ(drawer.bannerWidht, 0);
    EXPECT_TRUE(world.engine.Service<ScreenBanners>().Banners().empty());
    EXPECT_TRUE(world.engine.Service<ScreenBanners>().Backdrops().empty());
    ads.ShowBannerAd();
    world.Frames(1);
    EXPECT_EQ(ads.bannerView, view);
    EXPECT_TRUE(view->Visible());
    EXPECT_EQ(world.House().LoadCalls(), loadsBefore + 1);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(world.engine.Service<ScreenBanners>().Banners().size(), 1u);
}

// The game's pattern: the standard banner in play, the native one over a panel, and back when it closes.
TEST(BannerAds, PanelsSwapTheStandardBannerForTheNativeOneAndBack) {
    AdLayerWorld world;
    AdController& ads = StartWithBanners(world);
    ads.ShowBannerAd();
    Settle(world);
    ASSERT_EQ(Shown(world).size(), 1u);
    EXPECT_EQ(world.engine.Service<ScreenBanners>().Backdrops().size(), 1u);

    ads.HideBannerAd(BannerAdTypes::BANNER);
    ads.showNativeBannerAd();
    Settle(world);
    const auto& screen = world.engine.Service<ScreenBanners>();
    ASSERT_EQ(screen.Banners().size(), 1u);
    EXPECT_EQ(screen.Banners()[0].Rect.width, 300);
    EXPECT_EQ(screen.Banners()[0].Rect.height, 250);
    EXPECT_EQ(screen.Banners()[0].Rect.x, 0);
    ASSERT_EQ(screen.Backdrops().size(), 1u);
    EXPECT_EQ(screen.Backdrops()[0].Rect.width, 330);
    EXPECT_FALSE(ads.bannerView->Visible());

    // Hiding the native banner clears its backdrop at once; shown again it is sized from its view and repainted.
    BannerBgManager& drawer = *ads.bannerBGScript;
    ads.HideBannerAd(BannerAdTypes::NATIVE);
    EXPECT_EQ(drawer.nativeWidht, 0);
    EXPECT_FALSE(drawer.nativeTexture.has_value());
    ads.ShowBannerAd();
    Settle(world);
    ASSERT_EQ(screen.Banners().size(), 1u);
    EXPECT_EQ(screen.Banners()[0].Rect.width, 320);
    EXPECT_TRUE(ads.nativeBannerView);
    ads.ShowNativebanner();
    EXPECT_EQ(drawer.nativeWidht, 300);
    EXPECT_FALSE(drawer.nativeTexture.has_value());
    world.Frames(1);
    EXPECT_TRUE(drawer.nativeTexture.has_value());

    // The standard and adaptive banners share their unit id, each with a view of its own.
    ads.ShowAdaptivebanner();
    Settle(world);
    ASSERT_TRUE(ads.adaptiveBannerView);
    EXPECT_NE(ads.adaptiveBannerView, ads.bannerView);
    EXPECT_EQ(screen.Banners().size(), 3u);
    EXPECT_EQ(drawer.adaptivePos.posX, 0);
    EXPECT_EQ(drawer.adaptiveTexture->Width, 1280);
}

// While no banner can come (the connectivity check found no internet) no empty frame is put over the game and no
// strip is kept for it, though the scene wants the kind.
TEST(BannerAds, WhileNoBannerCanComeNoSpaceIsMarkedOrKept) {
    AdLayerWorld world;
    AdController& ads = StartWithBanners(world);
    AdConstants::isInternetAvaialble = false;
    const int loadsBefore = world.House().LoadCalls();
    ads.ShowBannerAd(BannerAdTypes::NATIVE);
    world.Frames(1);
    EXPECT_EQ(world.House().LoadCalls(), loadsBefore);
    EXPECT_FALSE(ads.nativeBannerView);
    EXPECT_EQ(ads.bannerBGScript->nativeWidht, 0);
    const auto& screen = world.engine.Service<ScreenBanners>();
    EXPECT_TRUE(screen.Backdrops().empty());
    EXPECT_TRUE(screen.Kept().empty());

    // The internet found again, the scene's next show asks for the banner and marks its space.
    AdConstants::isInternetAvaialble = true;
    ads.ShowBannerAd(BannerAdTypes::NATIVE);
    world.Frames(1);
    EXPECT_EQ(world.House().LoadCalls(), loadsBefore + 1);
    EXPECT_EQ(screen.Backdrops().size(), 1u);
}

// The HUD does not move when a banner arrives: the strip of a wanted kind is kept free from the show on, before
// the banner is there, while it is there, and after a failed load has taken its backdrop down.
TEST(BannerAds, TheStripOfAWantedBannerIsKeptBeforeItArrives) {
    const struct {
        const char* what;
        BannerAdTypes kind;
        ScreenRect free;
    } cases[] = {
        {"standard at the bottom", BannerAdTypes::BANNER, {0, 0, 1280, 650}},
        {"adaptive across the top", BannerAdTypes::ADAPTIVE, {0, 80, 1280, 640}},
        {"native at the bottom left", BannerAdTypes::NATIVE, {330, 0, 950, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdLayerWorld world;
        AdController& ads = StartWithBanners(world);
        HouseAdProfile slow = world.House().Profile();
        slow.LoadLatencySeconds = 0.5;
        world.House().SetProfile(slow);
        const auto& screen = world.engine.Service<ScreenBanners>();
        auto expectFree = [&](const char* when) {
            SCOPED_TRACE(when);
            const ScreenRect free = screen.FreeArea(1280, 720);
            EXPECT_EQ(free.x, c.free.x);
            EXPECT_EQ(free.y, c.free.y);
            EXPECT_EQ(free.width, c.free.width);
            EXPECT_EQ(free.height, c.free.height);
        };
        ads.Banners().ShowBannerAd(c.kind);
        world.Frames(1);
        ASSERT_TRUE(screen.Banners().empty());
        expectFree("loading");
        Settle(world);
        ASSERT_EQ(screen.Banners().size(), 1u);
        expectFree("arrived");

        ads.Banners().HideBannerAd(c.kind);
        world.Frames(1);
        EXPECT_EQ(screen.FreeArea(1280, 720).width, 1280);
        EXPECT_EQ(screen.FreeArea(1280, 720).height, 720);

        world.House().Script({HouseAdOutcome::NoFill});
        ads.Banners().DestroyBannerAd(c.kind);
        ads.Banners().ShowBannerAd(c.kind);
        Settle(world);
        EXPECT_TRUE(screen.Backdrops().empty());
        expectFree("failed");
    }
}

// A failed load forgets its view, and the next show makes a fresh one. An answer for a view the game has
// destroyed meanwhile touches nothing of the one that replaced it.
TEST(BannerAds, AFailedLoadForgetsItsViewAndALateAnswerLeavesItsSuccessorAlone) {
    AdLayerWorld world;
    AdController& ads = StartWithBanners(world);
    int failed = 0;
    AdController::bannerLoadingFailedMethod.Add([&] { ++failed; });
    world.House().Script({HouseAdOutcome::NoFill});
    ads.ShowBannerAd();
    Settle(world);
    EXPECT_TRUE(world.Saw("------ LOAD FAILED BANNER AD -------"));
    EXPECT_FALSE(ads.bannerView);
    EXPECT_EQ(failed, 1);
    // No banner is coming: the backdrop goes at once rather than stand over the game as an empty frame.
    EXPECT_EQ(ads.bannerBGScript->bannerWidht, 0);
    EXPECT_TRUE(world.engine.Service<ScreenBanners>().Backdrops().empty());

    // Destroyed while its load is out: the late answer is dropped, and the next show requests a banner again.
    world.House().Script({HouseAdOutcome::NoFill, HouseAdOutcome::Fill});
    const int loadsBefore = world.House().LoadCalls();
    ads.ShowBannerAd();  // fails, but is destroyed before its answer comes
    ads.DestroyBannerAd(BannerAdTypes::BANNER);
    EXPECT_FALSE(ads.isBannerAdBeingRequested);
    ads.ShowBannerAd();
    EXPECT_EQ(world.House().LoadCalls(), loadsBefore + 2);
    auto second = ads.bannerView;
    ASSERT_TRUE(second);
    Settle(world);
    EXPECT_EQ(ads.bannerView, second);
    EXPECT_TRUE(world.Saw("------ BANNER AD LOADED -------"));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Shown(world).size(), 1u);
}

// The player rates the game: the rate prompt is not offered again and the standard banner goes for good.
TEST(BannerAds, RatingTheGameDestroysTheStandardBanner) {
    AdLayerWorld world;
    AdController& ads = StartWithBanners(world);
    ads.ShowBannerAd();
    Settle(world);
    ASSERT_EQ(Shown(world).size(), 1u);
    auto view = ads.bannerView;

    AdConstants::userHasRatedApp();
    world.Frames(1);
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
    EXPECT_FALSE(ads.bannerView);
    EXPECT_FALSE(view->Visible());
    EXPECT_EQ(ads.bannerBGScript->bannerWidht, 0);
    EXPECT_TRUE(Shown(world).empty());
}

// Before the player has answered the consent question no banner is asked for; once the answer has started the
// ads, the banners the scene shows by then are asked for at once, and one hidden meanwhile is not.
TEST(BannerAds, NoBannerIsAskedForBeforeTheConsentAnswerAndTheSceneOnesComeAfterIt) {
    AdLayerWorld world;
    world.UseOfrep();
    world.ofrepBody = Flags({{"Banner_Ad_Active", "true"}, {"BigBanner_Ad_Active", "true"}});
    HouseAdProfile asking = world.House().Profile();
    asking.ConsentRequired = true;
    world.House().SetProfile(asking);
    AdController& ads = world.Start([](AdController& c) {
        c.useRemoteConfig = true;
        c.showBannerBackground = true;
        c.ANDROID_Banner = "house-banner";
        c.ANDROID_NativeBanner = "house-native-banner";
    });
    ASSERT_TRUE(world.PumpUntil([&] { return world.ConsentPanel().ActiveSelf() && !ads.fetchValue.empty(); }));
    AdConstants::isInternetAvaialble = true;
    world.TakeLines();

    ads.ShowBannerAd();
    ads.showNativeBannerAd();
    ads.HideBannerAd(BannerAdTypes::NATIVE);  // the panel that showed it has closed
    world.Frames(2);
    EXPECT_EQ(world.House().LoadCalls(), 0);
    EXPECT_FALSE(ads.bannerView);
    EXPECT_EQ(ads.bannerBGScript->bannerWidht, 0);
    EXPECT_TRUE(world.engine.Service<ScreenBanners>().Kept().empty());  // nothing can come before the answer
    EXPECT_FALSE(world.Saw("------ REQUESTING BANNER AD -------"));

    world.Consent().AcceptConsent();
    ASSERT_TRUE(world.PumpUntil([&] { return world.Saw("------ BANNER AD LOADED -------"); }));
    Settle(world);
    EXPECT_EQ(Shown(world).size(), 1u);
    EXPECT_TRUE(ads.bannerView);
    EXPECT_FALSE(ads.nativeBannerView);
    EXPECT_FALSE(world.Saw("------ LOAD FAILED BANNER AD -------"));
}

TEST(ScreenBanners, TheHudKeepsTheBannersStripFree) {
    const struct {
        const char* what;
        ScreenRect banner;
        ScreenRect free;
    } cases[] = {
        {"standard at the bottom", {465, 650, 350, 70}, {0, 0, 1280, 650}},
        {"adaptive at the top", {0, 0, 1280, 80}, {0, 80, 1280, 640}},
        {"native at the bottom left: its side costs less", {0, 450, 330, 270}, {330, 0, 950, 720}},
        {"off the window", {0, 800, 100, 50}, {0, 0, 1280, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenBanners screen;
        screen.Add(ScreenBanners::Banner{c.banner, "Auction tonight", ""});
        const ScreenRect free = screen.FreeArea(1280, 720);
        EXPECT_EQ(free.x, c.free.x);
        EXPECT_EQ(free.y, c.free.y);
        EXPECT_EQ(free.width, c.free.width);
        EXPECT_EQ(free.height, c.free.height);
    }
    ScreenBanners none;
    EXPECT_EQ(none.FreeArea(1920, 1080).width, 1920);
}

}  // namespace carlot::testing
