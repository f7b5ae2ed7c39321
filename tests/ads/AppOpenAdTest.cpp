#include <gtest/gtest.h>

#include <type_traits>

#include "ads/AdConstants.h"
#include "frontend/SplashHandler.h"
#include "tests/ads/AdLayerWorld.h"

namespace carlot::testing {

namespace {

constexpr const char* kInitialised = "------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------";
constexpr const char* kRequesting = "---------- REQUESTING OPEN ADS ----------";
constexpr const char* kLoaded = "------ OPEN AD LOADED -------";
constexpr const char* kShowing = "------ SHOWING OPEN AD -------";
constexpr const char* kClosed = "------ CLOSED OPEN AD -------";

// The ad layer started with the app-open and banner switches on; the house network keeps a full-screen ad up
// until the test closes it, as the player would.
struct OpenAdWorld {
    OpenAdWorld() {
        world.UseOfrep();
        world.ofrepBody =
            "{\"flags\": [{\"key\": \"AppOpen_Ad_Active\", \"value\": true}, "
            "{\"key\": \"Banner_Ad_Active\", \"value\": true}]}";
        world.House().SetAdPresenter([this](const HouseAd&, FullScreenFormat format, auto showing) {
            shownFormats.push_back(format);
            close = [showing] {
                if constexpr (std::is_invocable_v<decltype(showing)>)
                    showing();
                else
                    showing.Close(true);
            };
        });
    }
    AdController& Start() {
        AdController& ads = world.Start([](AdController& c) {
            c.useRemoteConfig = true;
            c.ANDROID_OPEN_ADS = "house-app-open";
            c.ANDROID_Banner = "house-banner";
        });
        EXPECT_TRUE(world.PumpUntil([&] { return world.Saw(kInitialised); }));
        ads.canShowAds = true;  // as the first loads leave it
        return ads;
    }
    // The player leaves the game and comes back, and keeps the focus long enough for the offer.
    void AwayAndBack() {
        world.engine.SetFocus(false);
        world.engine.SetFocus(true);
        KeepFocus(AdController::kFocusHeldSeconds);
        world.Frames(3);
    }
    void KeepFocus(double seconds) {
        const double until = world.engine.Clock().RealTime + seconds;
        while (world.engine.Clock().RealTime < until) world.Frames(1);
    }

    AdLayerWorld world;
    std::vector<FullScreenFormat> shownFormats;
    std::function<void()> close;
};

}  // namespace

TEST(AppOpenAd, TheReturnAfterAFullScreenAdPassesAndTheNextOneShowsItOnce) {
    OpenAdWorld w;
    AdController& ads = w.Start();
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(kLoaded); }));  // loaded at the start of the game
    ads.ShowBannerAd();
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw("------ BANNER AD LOADED -------"); }));
    auto loaded = ads.openAd;

    AdConstants::IsAdWasShowing = true;  // an interstitial has just closed
    w.AwayAndBack();
    EXPECT_TRUE(w.shownFormats.empty());
    EXPECT_FALSE(AdConstants::IsAdWasShowing);
    EXPECT_EQ(ads.openAd, loaded);

    w.AwayAndBack();
    ASSERT_EQ(w.shownFormats, std::vector<FullScreenFormat>{FullScreenFormat::AppOpen});
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(kShowing); }));
    EXPECT_TRUE(ads.isOpenAdBeingRequested);
    EXPECT_FALSE(ads.bannerView->Visible());

    const int loads = w.world.House().LoadCalls();
    w.AwayAndBack();  // while it shows, a return does nothing
    EXPECT_EQ(w.shownFormats.size(), 1u);
    EXPECT_EQ(w.world.House().LoadCalls(), loads);

    w.world.TakeLines();
    w.close();
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(kLoaded); }));
    const auto lines = w.world.TakeLines();
    EXPECT_EQ(w.world.Count(lines, kClosed), 1);
    EXPECT_EQ(w.world.Count(lines, kRequesting), 1);
    EXPECT_TRUE(ads.bannerView->Visible());  // "Banner_Ad_Active" brings the standard banner back
    EXPECT_FALSE(ads.isOpenAdBeingRequested);
    ASSERT_TRUE(ads.openAd);
    EXPECT_NE(ads.openAd, loaded);
}

// A window switch on the desktop takes the focus and gives it back, often twice: the ad waits for a focus the game
// keeps, and one lost again before the offer leaves no ad on a window that takes no keys.
TEST(AppOpenAd, TheOfferWaitsForTheFocusToStay) {
    OpenAdWorld w;
    w.Start();
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(kLoaded); }));
    w.world.engine.SetFocus(false);
    w.world.engine.SetFocus(true);
    w.world.Frames(2);
    w.world.engine.SetFocus(false);
    w.KeepFocus(2 * AdController::kFocusHeldSeconds);  // away: nothing comes up meanwhile
    EXPECT_TRUE(w.shownFormats.empty());

    w.world.engine.SetFocus(true);
    w.KeepFocus(AdController::kFocusHeldSeconds / 2);
    EXPECT_TRUE(w.shownFormats.empty());
    w.KeepFocus(AdController::kFocusHeldSeconds);
    EXPECT_EQ(w.shownFormats, std::vector<FullScreenFormat>{FullScreenFormat::AppOpen});
}

TEST(AppOpenAd, WithNoAdLoadedNothingShowsAndTheRightLoadStarts) {
    OpenAdWorld w;
    w.world.House().Script({HouseAdOutcome::NoFill});
    AdController& ads = w.Start();
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw("------ LOAD FAILED OPEN AD -------"); }));
    EXPECT_FALSE(ads.openAd);

    // On a return: a guarded load.
    int loads = w.world.House().LoadCalls();
    w.AwayAndBack();
    EXPECT_EQ(w.world.House().LoadCalls(), loads + 1);
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(kLoaded); }));
    EXPECT_TRUE(w.shownFormats.empty());

    // With the format switched off, a return loads nothing; the splash's first-time ask loads regardless.
    ads.openAd.reset();
    AdConstants::showAppOpenAd = false;
    loads = w.world.House().LoadCalls();
    ads.ShowAdIfAvailable();
    EXPECT_EQ(w.world.House().LoadCalls(), loads);
    ads.ShowAppOpenAdAtFirstTimeIfAvailable();
    EXPECT_EQ(w.world.House().LoadCalls(), loads + 1);
    w.world.Frames(3);
    EXPECT_TRUE(w.shownFormats.empty());
}

// A shown ad is spent: when no new one can be loaded after it closes, it is not offered again.
TEST(AppOpenAd, AShownAdIsNotOfferedAgainWhenNoNewOneCanLoad) {
    OpenAdWorld w;
    AdController& ads = w.Start();
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(kLoaded); }));
    w.AwayAndBack();
    ASSERT_TRUE(w.close);
    AdConstants::isInternetAvaialble = false;
    w.close();
    ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(kClosed); }));
    EXPECT_FALSE(ads.openAd);
    ads.ShowAdIfAvailable();
    w.world.Frames(3);
    EXPECT_EQ(w.shownFormats.size(), 1u);
    EXPECT_FALSE(w.world.Saw("------ SHOWING FAILED OPEN AD -------"));
}

// The splash offers the app-open ad behind its remote switch: shown when one is loaded, else loaded for a later
// chance; and while the player has not answered the consent question, nothing is shown or loaded.
TEST(AppOpenAd, TheSplashShowsItOrLoadsItBehindItsSwitchOnceConsentIsAnswered) {
    const struct {
        const char* what;
        bool switchOn;
        bool consentAsked;  ///< the network needs an answer, and none is given yet
        bool loadedBefore;
        bool shown;
        int loads;  ///< loads the splash starts
    } cases[] = {
        {"switch on, an ad loaded", true, false, true, true, 0},
        {"switch on, none loaded", true, false, false, false, 1},
        {"switch off", false, false, true, false, 0},
        {"switch on, consent unanswered", true, true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenAdWorld w;
        w.world.ofrepBody = std::string("{\"flags\": [{\"key\": \"First_Time_AppOpenAD\", \"value\": ") +
                            (c.switchOn ? "true" : "false") + "}]}";
        HouseAdProfile profile = w.world.House().Profile();
        profile.ConsentRequired = c.consentAsked;
        w.world.House().SetProfile(profile);
        if (!c.loadedBefore) w.world.House().Script({HouseAdOutcome::NoFill, HouseAdOutcome::Fill});
        AdController& ads = w.world.Start([](AdController& a) {
            a.useRemoteConfig = true;
            a.ANDROID_OPEN_ADS = "house-app-open";
        });
        ASSERT_TRUE(w.world.PumpUntil(
            [&] { return !w.world.engine.Service<RemoteConfig>().FetchOutstanding() && !ads.fetchValue.empty(); }));
        if (!c.consentAsked) {
            const char* startLoad = c.loadedBefore ? kLoaded : "------ LOAD FAILED OPEN AD -------";
            ASSERT_TRUE(w.world.PumpUntil([&] { return w.world.Saw(startLoad); }));
        }
        w.world.Frames(2);
        const int loads = w.world.House().LoadCalls();

        w.world.engine.RegisterScene("Splash", [](Scene& scene) { scene.Create("Splash").Add<SplashHandler>(); });
        w.world.engine.LoadScene("Splash");
        w.world.Frames(3);
        EXPECT_EQ(w.shownFormats.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(w.world.House().LoadCalls(), loads + c.loads);
        EXPECT_EQ(ads.isOpenAdBeingRequested, c.shown);
    }
}

}  // namespace carlot::testing
