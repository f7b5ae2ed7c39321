#include <gtest/gtest.h>

#include <thread>

#include "ads/AdConstants.h"
#include "ads/CrossPromoManager.h"
#include "ads/CrossPromotionDialog.h"
#include "ads/HouseAdScreen.h"
#include "app/Console.h"
#include "economy/PlayerWallet.h"
#include "frontend/MenuHandler.h"
#include "platform/audio/AudioMixer.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UiButton.h"
#include "tests/ads/AdLayerWorld.h"

namespace carlot::testing {

namespace {

// These texts have to match what the controller logs, down to the spelling and the unpaired
// bracket. A check that expects a count of 0 would still pass if a text here drifted from the
// logged one.
constexpr const char* kRequestStatic = "------ REQUESTING STATIC AD -------";
constexpr const char* kRequestInterstitial = "------ REQUESTING INTERSITIAL AD -------";
constexpr const char* kRequestRewarded = "------ REQUESTING REWARDED AD -------";
constexpr const char* kRewardedLoaded = "(------ REWARDED AD LOADED ------";
constexpr const char* kRewardedFailed = "(------ LOAD FAILED REWARDED AD ------";
constexpr const char* kRewardedInterstitialLoaded = "(------ REWARDED INTERSTITIAL AD LOADED ------";

// False for an empty reference, and also for an object that is itself active but sits under an
// inactive parent, so it answers whether a panel can be on screen at all.
bool On(const Ref<SceneObject>& object) {
    return object && object->ActiveInHierarchy();
}

// The screen sits on the same object as the controller. The result is dereferenced unchecked, so
// the controller's owner must carry a HouseAdScreen.
HouseAdScreen& Screen(AdController& ads) {
    return *ads.Owner().Get<HouseAdScreen>();
}

// A main menu of its own, with the cash it pays into: what the reward reaches in scene "Home".
MenuHandler& LoadHome(AdLayerWorld& world) {
    // The wallet is part of the scene because the tests read PlayerWallet::Instance for the
    // balance before and after a reward.
    world.engine.RegisterScene("Home", [](Scene& scene) {
        scene.Create("Menu").Add<MenuHandler>();
        scene.Create("Wallet").Add<PlayerWallet>();
    });
    world.engine.LoadScene("Home");
    // The frames let the loaded scene become the active one with its components running before the
    // menu is looked up. The returned reference is good only while this scene stays loaded.
    world.Frames(2);
    return *world.engine.ActiveScene().FindComponent<MenuHandler>();
}

// Loads of the formats shown between moments of play: the app-open ad's own load at the start is not one of them.
int FullScreenLoads(AdLayerWorld& world) {
    return world.House().LoadCalls() - world.House().AppOpenLoadCalls();
}

}  // namespace

// Runs the same timeline on both kinds of device: on the weak one the flags must stay false and no
// full-screen load may go out, even after both deadlines have passed.
TEST(ShowAd, TheFirstLoadsComeTwoSecondsApartAndNotOnAWeakDevice) {
    for (bool weak : {false, true}) {
        SCOPED_TRACE(weak ? "low-end device" : "ordinary device");
        AdLayerWorld world;
        AdConstants::isLowEndDevice = weak;
        AdController& ads = world.Start([](AdController& c) {
            c.ANDROID_Static = "house-static";
            c.ANDROID_Interstitial = "house-interstitial";
        });
        // The end of initialization is the zero point for the frame counts below: 114 frames are
        // 1.9 s, 126 are 2.1 s, 234 are 3.9 s and 246 are 4.1 s. Each pair brackets one load, at
        // two and at four seconds.
        ASSERT_TRUE(
            world.PumpUntil([&] { return world.Saw("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"); }));
        world.TakeLines();
        world.Frames(114);  // 1.9 s
        EXPECT_FALSE(ads.canShowAds);
        EXPECT_EQ(FullScreenLoads(world), 0);
        world.Frames(12);
        EXPECT_EQ(ads.canShowAds, !weak);
        EXPECT_EQ(ads.isFirstAdsFlowdone, !weak);
        EXPECT_EQ(FullScreenLoads(world), weak ? 0 : 1);
        world.Frames(108);  // 3.9 s
        EXPECT_EQ(FullScreenLoads(world), weak ? 0 : 1);
        world.Frames(12);
        auto lines = world.TakeLines();
        EXPECT_EQ(FullScreenLoads(world), weak ? 0 : 2);
        EXPECT_EQ(world.Count(lines, kRequestInterstitial), weak ? 0 : 1);
        EXPECT_EQ(world.Count(lines, kRequestStatic), weak ? 0 : 1);
        EXPECT_EQ(world.Count(lines, "------ REQUESTING REWARDED AD -------"), 0)
            << "the rewarded kinds wait for the player";
    }
}

TEST(ShowAd, ARequestWaitsForTheOtherGroupOnceAndGoesOutWhenItEnds) {
    for (HouseAdOutcome rewarded : {HouseAdOutcome::Fill, HouseAdOutcome::NoFill}) {
        SCOPED_TRACE(rewarded == HouseAdOutcome::Fill ? "rewarded loaded" : "rewarded failed");
        AdLayerWorld world;
        AdController& ads = world.StartQuiet();
        world.House().Script({rewarded, HouseAdOutcome::Fill});
        ads.RequestAndLoadRewardedAd();
        ads.RequestAndLoadInterstitialAd();
        ads.RequestAndLoadInterstitialAd();
        EXPECT_EQ(ads.methodstobeloaded, std::vector<AdType>{AdType::INTERSTITIAL});
        EXPECT_EQ(FullScreenLoads(world), 1);
        EXPECT_FALSE(ads.isInterstitialAdBeingRequested);
        ASSERT_TRUE(world.PumpUntil([&] { return ads.isInterstitialAdBeingRequested; }));
        auto lines = world.TakeLines();
        EXPECT_EQ(world.Count(lines, rewarded == HouseAdOutcome::Fill ? kRewardedLoaded : kRewardedFailed), 1);
        EXPECT_EQ(world.Count(lines, kRequestInterstitial), 1);
        EXPECT_TRUE(ads.methodstobeloaded.empty());
        EXPECT_EQ(FullScreenLoads(world), 2);
    }

    // The other way round: the rewarded request is kept back while an interstitial loads, and sent when it ends.
    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    world.TakeLines();
    ads.RequestAndLoadInterstitialAd();
    ads.RequestAndLoadRewardedAd();
    EXPECT_EQ(ads.methodstobeloaded, std::vector<AdType>{AdType::REWARDED});
    EXPECT_EQ(FullScreenLoads(world), 1);
    ASSERT_TRUE(world.PumpUntil([&] { return ads.isInterstitialLoaded; }));
    EXPECT_TRUE(ads.methodstobeloaded.empty());
    EXPECT_TRUE(ads.isRewardedAdBeingRequested);
    EXPECT_EQ(FullScreenLoads(world), 2);
    EXPECT_EQ(world.Count(world.TakeLines(), kRequestRewarded), 1);
}

// An interstitial closes and its successor starts loading; the player accepts the video for cash meanwhile. The
// video's request waits for that load, then goes out, and the video shows and pays.
TEST(ShowAd, TheCashVideoAskedForWhileTheNextInterstitialLoadsStillComesAndPays) {
    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    MenuHandler& menu = LoadHome(world);
    const float before = PlayerWallet::Instance->Balance;
    HouseAdProfile slow = world.House().Profile();
    slow.LoadLatencySeconds = 0.03;  // of the wall clock: both loads are in well before the cover's 3 s end
    world.House().SetProfile(slow);
    world.House().Script({HouseAdOutcome::Fill, HouseAdOutcome::Fill});
    ads.RequestAndLoadInterstitialAd();  // the reload after the interstitial closed

    menu.WatchVideoToGet1000Cash();
    ads.ShowRewardedAdWithOrWithoutConfirmatation(false);
    EXPECT_EQ(ads.methodstobeloaded, std::vector<AdType>{AdType::REWARDED_INTERSTITIAL});
    ASSERT_TRUE(world.PumpUntil([&] { return Screen(ads).Showing(); }));
    EXPECT_EQ(Screen(ads).TryWatch(), "");
    ASSERT_TRUE(world.PumpUntil([&] { return !menu.RewardCoinsMenu; }));
    EXPECT_EQ(PlayerWallet::Instance->Balance, before + 100.0f);
}

TEST(ShowAd, ShowAttemptsRequestOnceFailuresAreNotRetriedAndNothingGoesOutOffline) {
    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    // Only the first load is scripted to fail. The later one, asked for by the third show attempt,
    // is expected to fill.
    world.House().Script({HouseAdOutcome::NetworkError});

    ads.ShowStaticAd();  // nothing loaded: asked for, no cover
    ads.ShowStaticAd();  // the request is still out: nothing more
    auto lines = world.TakeLines();
    EXPECT_EQ(world.Count(lines, "------ STATIC AD IS NOT READY YET -------"), 2);
    EXPECT_EQ(world.Count(lines, kRequestStatic), 1);
    EXPECT_EQ(FullScreenLoads(world), 1);
    EXPECT_FALSE(On(ads.AdsCounterPanel));

    ASSERT_TRUE(world.PumpUntil([&] { return world.Saw("(------  LOAD FAILED STATIC AD ------"); }));
    // The loaded flag is set after a failure too, so it says only that the request has ended.
    // Whether there is an ad to show is told by staticAd, which is still empty here.
    EXPECT_TRUE(ads.isStaticAdLoaded);
    EXPECT_FALSE(ads.isStaticAdBeingRequested);
    EXPECT_FALSE(ads.staticAd);
    // 600 frames are ten seconds, long enough for a retry on a timer to show up in the load count.
    world.Frames(600);
    EXPECT_EQ(FullScreenLoads(world), 1) << "a failed load waits for the next show attempt";
    ads.ShowStaticAd();
    EXPECT_EQ(FullScreenLoads(world), 2);
    ASSERT_TRUE(world.PumpUntil([&] { return ads.staticAd != nullptr; }));

    // Without connectivity, in the first-load phase or after it, an interstitial is not even asked for.
    AdConstants::isInternetAvaialble = false;
    // Both values of the flag are tried because the first-load phase and later play must each
    // respect the missing connection. The load count stays at the 2 reached above.
    for (bool firstPhase : {true, false}) {
        ads.isFirstAdsFlowdone = !firstPhase;
        ads.RequestAndLoadInterstitialAd();
        ads.ShowAd(AdType::INTERSTITIAL);
    }
    EXPECT_EQ(FullScreenLoads(world), 2);
    EXPECT_FALSE(On(ads.AdsCounterPanel));
}

// With isFirstAdsFlowdone false, the end of a static load, here a failure, triggers the
// interstitial request. The interstitial's own result must not trigger another, or the chain would
// keep on loading.
TEST(ShowAd, DuringTheFirstLoadsAStaticResultAsksForTheInterstitialAndThatEndsTheChain) {
    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    ads.isFirstAdsFlowdone = false;
    world.House().Script({HouseAdOutcome::NoFill, HouseAdOutcome::Fill});
    ads.RequestAndLoadStaticlAd();
    ASSERT_TRUE(world.PumpUntil([&] { return ads.isInterstitialLoaded; }));
    // These frames leave room for a follow-up request after the interstitial has loaded; the count
    // of 2 then proves there was none.
    world.Frames(10);
    auto lines = world.TakeLines();
    EXPECT_EQ(world.Count(lines, "(------  LOAD FAILED STATIC AD ------"), 1);
    EXPECT_EQ(world.Count(lines, kRequestInterstitial), 1);
    EXPECT_EQ(FullScreenLoads(world), 2);
    EXPECT_FALSE(ads.isFirstAdsFlowdone);
}

// Nothing is loaded in these worlds, so the "not ready" line names the format that was tried
// without an ad having to appear.
TEST(ShowAd, ShowAdAndChangeStatePickTheFormatByTheSwitches) {
    const struct {
        const char* what;
        AdType asked;
        bool interstitialAllowed;
        AdType tried;  ///< cur_AdType after the attempt
        const char* line;
    } cases[] = {
        {"interstitial", AdType::INTERSTITIAL, true, AdType::INTERSTITIAL,
         "------ INTERSTITIAL AD IS NOT READY YET -------"},
        {"interstitial switched off: as static", AdType::INTERSTITIAL, false, AdType::STATIC,
         "------ STATIC AD IS NOT READY YET -------"},
        {"static", AdType::STATIC, true, AdType::STATIC, "------ STATIC AD IS NOT READY YET -------"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdLayerWorld world;
        AdController& ads = world.StartQuiet();
        AdConstants::showInterstitialAd = c.interstitialAllowed;
        // Starts from the opposite of the expected format, so that the check after ShowAd can pass
        // only if ShowAd itself wrote cur_AdType.
        ads.cur_AdType = c.tried == AdType::STATIC ? AdType::INTERSTITIAL : AdType::STATIC;
        ads.ShowAd(c.asked);
        EXPECT_EQ(ads.cur_AdType, c.tried);
        EXPECT_EQ(world.Count(world.TakeLines(), c.line), 1);
    }

    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    AdConstants::currentState = States::OnPause;
    std::vector<AdType> pauses;
    // Pauses alternate between the two formats, beginning with static. Four rounds show the
    // pattern repeating and not just a single switch.
    for (int i = 0; i < 4; ++i) {
        ads.ChangeState();
        pauses.push_back(ads.cur_AdType);
    }
    EXPECT_EQ(pauses,
              (std::vector<AdType>{AdType::STATIC, AdType::INTERSTITIAL, AdType::STATIC, AdType::INTERSTITIAL}));
    EXPECT_EQ(ads.staticAdCount, 5);

    const struct {
        States state;
        bool onBecomeActive;
        const char* line;  ///< nullptr: nothing is tried
    } states[] = {
        {States::OnGameOver, true, "------ INTERSTITIAL AD IS NOT READY YET -------"},
        {States::OnPlaying, true, "------ STATIC AD IS NOT READY YET -------"},
        {States::OnMainMenu, true, "------ STATIC AD IS NOT READY YET -------"},
        {States::OnHalfSummaryMenu, true, "------ STATIC AD IS NOT READY YET -------"},
        {States::OnBecomeActive, true, "------ STATIC AD IS NOT READY YET -------"},
        {States::OnBecomeActive, false, nullptr},
        {States::OnRewarded, true, kRequestRewarded},
        {States::OnMoreGames, true, nullptr},
        {States::Default, true, nullptr},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(static_cast<int>(s.state));
        // The switch makes a difference only in the two OnBecomeActive rows: with it on, a static
        // ad is tried, with it off, nothing is.
        ads.showAdsOnBecomeActive = s.onBecomeActive;
        AdConstants::currentState = s.state;
        // Empties the log first, because the rows without a line demand that ChangeState logs
        // nothing at all.
        world.TakeLines();
        ads.ChangeState();
        auto lines = world.TakeLines();
        if (s.line)
            EXPECT_EQ(world.Count(lines, s.line), 1);
        else
            EXPECT_TRUE(lines.empty());
        // Clears what the row left behind. A static or interstitial request still marked as out
        // would hold back the rewarded request of a later row, and its expected line would never
        // be logged.
        ads.isStaticAdBeingRequested = ads.isInterstitialAdBeingRequested = ads.isRewardedAdBeingRequested = false;
        if (SceneObject* cover = ads.RewardAdsCounter.Get()) cover->SetActive(false);
    }

    // The rewarded interstitial always asks first, whatever the connectivity; with both rewarded kinds off the
    // player hears that no video is there.
    AdConstants::isInternetAvaialble = false;
    AdConstants::currentState = States::OnRewardedInterstitial;
    ads.ChangeState();
    EXPECT_TRUE(On(ads.RewardConfirmationPanel));
    // Hidden again so that the next check sees a panel opened by the next call and not the one
    // left over from this call.
    ads.RewardConfirmationPanel->SetActive(false);
    AdConstants::showRewardedAd = false;
    ads.ShowAd(AdType::REWARDED);
    EXPECT_TRUE(On(ads.RewardConfirmationPanel));
    ads.RewardConfirmationPanel->SetActive(false);
    AdConstants::showRewardedInterstitialAd = false;
    world.TakeLines();
    ads.ShowAd(AdType::REWARDED);
    // The notice comes a quarter of a second, or 15 frames, after the call; 20 frames are past it.
    world.Frames(20);
    EXPECT_EQ(world.Count(world.TakeLines(), "------ NO REWARDED AD AVAILABLE -------"), 1);
}

// The count-down before the ad, the ad with its close control, and the game held behind it; also as the console
// sees it.
TEST(ShowAd, TheCountDownComesFirstThenTheAdHoldsTheGameUntilItsCloseControl) {
    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    Console console(world.engine);
    ads.RequestAndLoadInterstitialAd();
    ASSERT_TRUE(world.PumpUntil([&] { return ads.interstitialAd != nullptr; }));
    world.engine.Service<AudioMixer>().SetVolume(0.8f);
    world.TakeLines();

    ads.ShowAd(AdType::INTERSTITIAL);
    EXPECT_EQ(AdController::adtypeToShow, "Interstial");
    EXPECT_TRUE(On(ads.AdsCounterPanel));
    EXPECT_EQ(console.Execute("ads"), "AdsCounterPanel (count-down before the ad): 2 s\nok\n");
    world.Frames(114);
    EXPECT_TRUE(On(ads.AdsCounterPanel));
    EXPECT_FALSE(Screen(ads).Showing());
    world.Frames(8);
    EXPECT_FALSE(On(ads.AdsCounterPanel));
    ASSERT_TRUE(Screen(ads).Showing());
    EXPECT_TRUE(AdConstants::IsAdWasShowing);
    EXPECT_TRUE(On(Screen(ads).FullScreenAdPanel));
    EXPECT_EQ(world.engine.Clock().TimeScale, 0.0f);
    EXPECT_EQ(world.engine.Service<AudioMixer>().Volume(), 0.0f);
    EXPECT_FALSE(On(Screen(ads).AdCloseBtn));
    EXPECT_EQ(console.Execute("ads close"), "error: the ad can be closed in 5 s\n");
    ASSERT_TRUE(world.PumpUntil([&] { return world.Saw("(------ SHOWING INTERSTITIAL AD ------"); }));

    world.Frames(300);
    EXPECT_TRUE(On(Screen(ads).AdCloseBtn));
    const std::string listed = console.Execute("ads");
    EXPECT_NE(listed.find("interstitial \""), std::string::npos) << listed;
    EXPECT_NE(listed.find("can be closed"), std::string::npos) << listed;
    ASSERT_TRUE(Screen(ads).AdCloseBtn->Get<UiButton>()->Click());
    EXPECT_FALSE(Screen(ads).Showing());
    EXPECT_EQ(world.engine.Clock().TimeScale, 1.0f);
    EXPECT_EQ(world.engine.Service<AudioMixer>().Volume(), 0.8f);
    ASSERT_TRUE(world.PumpUntil([&] { return world.Saw("(------ CLOSED INTERSTITIAL AD ------"); }));
    world.Frames(2);
    EXPECT_EQ(world.Count(world.TakeLines(), kRequestInterstitial), 1) << "the next interstitial is asked for at once";
    EXPECT_EQ(console.Execute("ads"), "ok\n");
    EXPECT_EQ(console.Execute("ads watch"), "error: no ad is on screen\n");
    ads.ShowAd(AdType::INTERSTITIAL);  // the closed ad starts the interval: the next moment passes without one
    EXPECT_FALSE(On(ads.AdsCounterPanel));
    EXPECT_EQ(world.TakeLines(),
              std::vector<std::string>{"Full-screen ad held back: 0 s of play since the last one, 180 s wanted"});
}

// After a full-screen ad closed, static, interstitial and app-open ads wait for 180 s of play (game time: a pause
// does not count); the rewarded ads the player asks for do not wait, and a held-back ad is replaced by nothing.
TEST(ShowAd, FullScreenAdsKeepTheirIntervalOfPlay) {
    const struct {
        const char* what;
        AdType asked;
        int playedSeconds, pausedSeconds;
        bool online;
        bool heldBack;
    } cases[] = {
        {"static a minute later", AdType::STATIC, 60, 0, true, true},
        {"interstitial a minute later", AdType::INTERSTITIAL, 60, 0, true, true},
        {"app-open a minute later", AdType::OPEN_AD, 60, 0, true, true},
        {"offline: no cross-promotion instead", AdType::STATIC, 60, 0, false, true},
        {"a long pause does not count", AdType::STATIC, 60, 200, true, true},
        {"static after the interval", AdType::STATIC, 181, 0, true, false},
        {"the player's video at once", AdType::REWARDED, 1, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdLayerWorld world;
        AdController& ads = world.StartQuiet();
        AdConstants::isInternetAvaialble = c.online;
        ads.FullScreenAdClosed();
        world.Frames(c.playedSeconds * 60);
        world.engine.Clock().TimeScale = 0;
        world.Frames(c.pausedSeconds * 60);
        world.engine.Clock().TimeScale = 1;
        world.TakeLines();
        ads.ShowAd(c.asked);
        world.Frames(2);
        const auto lines = world.TakeLines();
        const std::string held = "Full-screen ad held back: " + std::to_string(c.playedSeconds) +
                                 " s of play since the last one, 180 s wanted";
        if (c.heldBack) {
            EXPECT_EQ(lines, std::vector<std::string>{held});
            EXPECT_FALSE(On(ads.AdsCounterPanel));
            EXPECT_FALSE(ads.crossPromoManager && ads.crossPromoManager->CPObbject);
        } else {
            EXPECT_EQ(world.Count(lines, held), 0);
            EXPECT_FALSE(lines.empty()) << "the ad is tried";
        }
    }
}

// From the offer to the cash: the question, the loading cover, the video, and a quarter of a second after it
// closes the payout, only when it ran to its end.
TEST(ShowAd, TheVideoPaysOnceWhenWatchedToTheEndAndNothingWhenClosedEarly) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        AdLayerWorld world;
        AdController& ads = world.StartQuiet();
        MenuHandler& menu = LoadHome(world);
        // Read before the offer is made, so the later comparisons measure only what this video
        // pays.
        const float before = PlayerWallet::Instance->Balance;

        menu.WatchVideoToGet1000Cash();
        EXPECT_TRUE(menu.RewardCoinsMenu);
        ASSERT_TRUE(On(ads.RewardConfirmationPanel));
        EXPECT_EQ(ads.RewardConfirmationText->Text,
                  "Are You Sure Your Want To Watch Reward Video AD ? \n To Get 100 Cash To Purchase Cars");
        // The button is found by its full path under the controller, so renaming or moving any
        // object along that path breaks this lookup.
        SceneObject* yes = world.engine.ActiveScene().FindByPath(
            "/AdController/RewardConfirmationPanel/RewardConfirmationBox/RewardConfirmationYesBtn");
        ASSERT_NE(yes, nullptr);
        ASSERT_TRUE(yes->Get<UiButton>()->Click());
        EXPECT_FALSE(On(ads.RewardConfirmationPanel));
        EXPECT_TRUE(On(ads.RewardAdsCounter));
        EXPECT_EQ(ads.RewardedAdTypeToShow, "RewardedInterstitial");
        ASSERT_TRUE(world.PumpUntil([&] { return world.Saw(kRewardedInterstitialLoaded); }));
        ASSERT_TRUE(world.PumpUntil([&] { return Screen(ads).Showing(); }));
        EXPECT_FALSE(On(ads.RewardAdsCounter));

        // This is the only step in which the two runs differ. Both close the ad, but only the
        // watched one may lead to a payout.
        if (watched)
            EXPECT_EQ(Screen(ads).TryWatch(), "");
        else
            EXPECT_EQ(Screen(ads).TryClose(), "");
        ASSERT_TRUE(world.PumpUntil([&] { return world.Saw("(------ CLOSED REWARDED INTERSTITIAL AD ------"); }));
        EXPECT_EQ(PlayerWallet::Instance->Balance, before) << "nothing is paid before the decision";
        // 20 frames are a third of a second, past the quarter-second wait for the decision. The
        // watched run then has 100 more, the other the same balance as before.
        world.Frames(20);
        EXPECT_FALSE(menu.RewardCoinsMenu);
        EXPECT_EQ(PlayerWallet::Instance->Balance, before + (watched ? 100.0f : 0.0f));
        // Another second shows that the payout is not repeated.
        world.Frames(60);
        EXPECT_EQ(PlayerWallet::Instance->Balance, before + (watched ? 100.0f : 0.0f));
        // The mark must be cleared after the decision, or the next ad would pay even when closed
        // early.
        EXPECT_FALSE(AdConstants::sawRewarded);
        EXPECT_EQ(AdConstants::previousRewardedAdShown, RewardedAdsShowState::RewardedInterstitial);
    }
}

TEST(ShowAd, TheRewardedClosedEventFromAnotherThreadIsDecidedOnTheMainThread) {
    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    ads.RequestAndLoadRewardedAd();
    ASSERT_TRUE(world.PumpUntil([&] { return ads.rewardedAd != nullptr; }));
    const std::thread::id mainThread = std::this_thread::get_id();
    int rewards = 0;
    bool onMain = false;
    // Subscribes to the reward event directly, so that both the number of rewards and the thread
    // they arrive on can be checked without a menu or wallet.
    auto token = AdController::gaveRewardMethod.Add([&] {
        ++rewards;
        onMain = std::this_thread::get_id() == mainThread;
    });
    world.TakeLines();
    // Set by hand in place of a video that was watched. The request flag is raised as a marker as
    // well: the closed handler clears it, so its value shows whether the handler has run yet.
    AdConstants::sawRewarded = true;
    ads.isRewardedAdBeingRequested = true;
    // The handler is copied into the thread's own closure. Joining before the checks means the
    // call has fully returned, so a flag that is still raised shows the work was deferred and not
    // merely late.
    std::thread network([closed = ads.rewardedAd->Events.OnAdFullScreenContentClosed] { closed(); });
    network.join();
    EXPECT_TRUE(ads.isRewardedAdBeingRequested) << "nothing is handled off the main thread";
    EXPECT_TRUE(world.TakeLines().empty());
    world.Frames(1);
    EXPECT_FALSE(ads.isRewardedAdBeingRequested);
    EXPECT_EQ(world.Count(world.TakeLines(), "(------ CLOSED REWARDED AD ------"), 1);
    // With the frame above this makes 13 frames, or 0.22 s, just short of the quarter second. The
    // next ten bring it to 23, or 0.38 s.
    world.Frames(12);
    EXPECT_EQ(rewards, 0) << "the decision waits a quarter of a second";
    world.Frames(10);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(AdConstants::sawRewarded);
    // The event is static and the listener refers to local variables, so it must not stay
    // subscribed after the test returns.
    AdController::gaveRewardMethod.Remove(token);
}

TEST(ShowAd, WithNoVideoThePlayerIsToldOnceForTenSecondsAndNothingIsPaid) {
    const struct {
        bool reachable;
        const char* line;
        const char* notice;
    } cases[] = {{true, "Ad Not Available", "rewardedAdNotAvailable"},
                 {false, "Internet Not Available", "internetNotAvailable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        AdLayerWorld world;
        world.StartQuiet();
        MenuHandler& menu = LoadHome(world);
        // Fetched after the scene change, which shows that the controller outlives the loading of
        // "Home".
        AdController& ads = *AdController::instance;
        menu.RewardCoinsMenu = true;
        NetworkReachability::Override(c.reachable ? NetworkReachabilityState::ReachableViaLocalAreaNetwork
                                                  : NetworkReachabilityState::NotReachable);
        ads.showNoRewardedAdDialog();
        world.Frames(5);
        ads.showNoRewardedAdDialog();  // within the quarter second: still one notice
        // 20 frames after the second call a notice of its own would also have come up, so a count
        // of 1 proves that the two calls were merged.
        world.Frames(20);
        auto lines = world.TakeLines();
        EXPECT_EQ(world.Count(lines, "------ NO REWARDED AD AVAILABLE -------"), 1);
        EXPECT_EQ(world.Count(lines, c.line), 1);
        EXPECT_FALSE(menu.RewardCoinsMenu);
        // Counts only root objects that are active and not already marked for destruction, since a
        // marked notice can still be listed among the roots.
        auto shown = [&] {
            int n = 0;
            for (SceneObject* root : world.engine.ActiveScene().Roots())
                n += root->Name == c.notice && root->ActiveInHierarchy() && !root->DestroyRequested();
            return n;
        };
        EXPECT_EQ(shown(), 1);
        // The notice appeared only a few frames before the last check. 590 frames more are 9.83 s
        // and must still show it; another 12 make 10.03 s and must not.
        world.Frames(590);
        EXPECT_EQ(shown(), 1);
        world.Frames(12);
        EXPECT_EQ(shown(), 0);
    }
}

TEST(ShowAd, ListenerListsAreReplacedWholeOnAddAndRemove) {
    AdEvent<> event;
    std::string order;
    event.Raise();  // no subscribers: nothing
    auto a = event.Add([&] { order += "a"; });
    auto b = event.Add([&] { order += "b"; });
    event.Add([&] { order += "c"; });
    event.Raise();
    event.Remove(b);
    // Removing the same token twice must do nothing the second time. The order "abcac" is one
    // raise with all three listeners and one with b gone.
    event.Remove(b);
    event.Raise();
    EXPECT_EQ(order, "abcac");

    // A subscriber that removes itself while the event is raised: the raise goes on with the list it read.
    AdEvent<> self;
    int calls = 0;
    // Declared ahead of the subscription because the listener needs its own token, which exists
    // only once Add has returned.
    AdEvent<>::Token mine = 0;
    mine = self.Add([&] {
        ++calls;
        self.Remove(mine);
    });
    self.Add([&] { ++calls; });
    // The first raise reaches both listeners although one removes itself on the way, the second
    // reaches only the one that is left: 2 + 1 = 3 calls.
    self.Raise();
    self.Raise();
    EXPECT_EQ(calls, 3);

    // Many threads adding and removing at once lose none of the others' changes.
    AdEvent<> shared;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // The paired calls cancel out and the 50 plain ones stay, so four threads must leave 4
            // x 50 = 200. A lost update would give more or fewer.
            for (int i = 0; i < 200; ++i) shared.Remove(shared.Add([] {}));
            for (int i = 0; i < 50; ++i) shared.Add([] {});
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared.Count(), 200u);
    event.Remove(a);

    // The controller listens to its four events while it is enabled.
    AdLayerWorld world;
    AdController& ads = world.StartQuiet();
    // The list is static, so a listener left behind by an earlier test in the same process would
    // make this count too high.
    EXPECT_EQ(AdController::gaveRewardMethod.Count(), 1u);
    ads.SetEnabled(false);
    EXPECT_EQ(AdController::gaveRewardMethod.Count(), 0u);
    EXPECT_EQ(AdController::adsLoadingUIMethod.Count(), 0u);
    ads.SetEnabled(true);
    EXPECT_EQ(AdController::noRewardedVideoMethod.Count(), 1u);
    EXPECT_EQ(AdController::crossPromotiongMethod.Count(), 0u);
}

}  // namespace carlot::testing

namespace carlot::testing {

// Three cards in turn; one dialog at a time; the rewarded one pays only once it can be closed, after six seconds.
TEST(CrossPromotions, CardsComeInTurnOneAtATimeAndTheRewardedOnePaysAfterItsTimer) {
    AdLayerWorld world;
    AdController& ads = world.StartQuiet([](AdController& c) { c.showCrossPromotions = true; });
    // The turn is a static counter. Without the reset, the first card would depend on what ran
    // before in the same process.
    CrossPromoManager::seq_CrossPromo = 0;
    CrossPromoManager& manager = *ads.crossPromoManager;
    for (const char* title : {"Tow Truck Tycoon", "Bus Driver 3", "Paint Shop"}) {
        CrossPromoCreater card;
        card.game_Title = title;
        card.bundle_Id = "com.example.game";
        manager.crossPromos.push_back(card);
    }
    // Gives an empty title when no dialog is open, so a missing card fails the comparison instead
    // of dereferencing an empty reference.
    auto shownTitle = [&] {
        SceneObject* dialog = manager.CPObbject.Get();
        return dialog ? dialog->Get<CrossPromotionDialog>()->txt_Title->Text : std::string();
    };
    auto close = [&] {
        ASSERT_TRUE(manager.CPObbject);
        ASSERT_TRUE(manager.CPObbject->Get<CrossPromotionDialog>()->btn_Cross->Get<UiButton>()->Click());
        // The extra frame lets the closed dialog go away, so that CPObbject is empty before the
        // next card is asked for.
        world.Frames(1);
    };
    int staticClosed = 0;
    AdConstants::showStaticAd = false;  // the static format is off: every static moment falls back to a card
    ads.cur_AdType = AdType::STATIC;
    auto token = AdController::staticAdClosedMethod.Add([&] { ++staticClosed; });

    std::vector<std::string> shown;
    // Four rounds over three cards show the turn wrapping from the last card to the first. If the
    // second ShowAd in a round also took a turn, cards would be skipped.
    for (int i = 0; i < 4; ++i) {
        ads.ShowAd(AdType::STATIC);
        shown.push_back(shownTitle());
        ads.ShowAd(AdType::STATIC);  // a dialog is open: nothing more, the turn stays
        EXPECT_EQ(shownTitle(), shown.back());
        close();
        EXPECT_FALSE(manager.CPObbject);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Tow Truck Tycoon", "Bus Driver 3", "Paint Shop", "Tow Truck Tycoon"}));
    // Closing a card raises the static-closed event just as a static ad would: four closes count,
    // the four attempts blocked by an open dialog do not.
    EXPECT_EQ(staticClosed, 4);
    AdController::staticAdClosedMethod.Remove(token);

    // No rewarded video: the rewarded card, which can be closed only after its count-down.
    MenuHandler& menu = LoadHome(world);
    const float before = PlayerWallet::Instance->Balance;
    menu.RewardCoinsMenu = true;
    ads.showNoRewardedAdDialog();
    world.Frames(20);
    ASSERT_TRUE(manager.CPObbject);
    auto* dialog = manager.CPObbject->Get<CrossPromotionDialog>();
    EXPECT_TRUE(dialog->isRewarded);
    EXPECT_EQ(dialog->rewardedTimer->Text, "REWARD IN 5s");
    EXPECT_FALSE(dialog->btn_Cross->Get<UiButton>()->Click());
    // The card came up about 15 frames after the call, so some 5 of the 20 frames count already: 5
    // + 350 = 355 frames are 5.92 s, and the 12 below bring it to 367, or 6.12 s.
    world.Frames(350);  // just under six seconds in all
    EXPECT_FALSE(dialog->btn_Cross->Get<UiButton>()->Click());
    world.Frames(12);
    EXPECT_TRUE(dialog->btn_Cross->Get<UiButton>()->Click());
    // No frame passes between the click and this check, so the payout has to happen within the
    // click itself.
    EXPECT_EQ(PlayerWallet::Instance->Balance, before + 100);
    EXPECT_FALSE(menu.RewardCoinsMenu);

    // A store page only for what is a package id.
    EXPECT_EQ(CrossPromotionDialog::StorePage("com.example.game"),
              "https://play.google.com/store/apps/details?id=com.example.game");
    // An id with characters such as & could add parameters to the store address, so it gives no
    // page at all.
    EXPECT_EQ(CrossPromotionDialog::StorePage("x&redirect=https://elsewhere"), "");
}

// Each ad that shows is reported; the first report must not be the one that opens the analytics outbox on disk,
// which held the frame the first ad came in for a twentieth of a second and more.
TEST(ShowAd, TheAnalyticsOutboxIsOpenBeforeTheFirstAdShows) {
    AdLayerWorld world;
    // Establishes that the service is absent at first, so its presence after StartQuiet is due to
    // the start-up and not to the world's own set-up.
    ASSERT_EQ(world.engine.FindService<Analytics>(), nullptr);
    world.StartQuiet();
    EXPECT_NE(world.engine.FindService<Analytics>(), nullptr);
}

}  // namespace carlot::testing
