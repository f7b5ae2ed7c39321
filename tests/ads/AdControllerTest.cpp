#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/MemoryPressure.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/PreferencesStore.h"
#include "tests/ads/AdLayerWorld.h"

namespace carlot::testing {

namespace {

constexpr const char* kInitialised = "------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------";
constexpr const char* kFailed = "------ ADS INITIALIZING FAILED -------";
const std::string kOnline = "<color=green><b>Online device settings are active</b></color>";
const std::string kLocal = "<color=red><b>Local device settings are active</b></color>";

// Until the start-up has nothing more to do: initialised, or failed, or left waiting.
bool Settled(AdLayerWorld& world) {
    // Both parts are needed: the sequences can run out while a stalled fetch is still open, as in
    // the pending test below.
    return world.engine.RunningSequenceCount() == 0 && !world.engine.Service<RemoteConfig>().FetchOutstanding();
}

}  // namespace

TEST(AdController, StartingWithNetworkInitialisesTheSdkOnce) {
    AdLayerWorld world;
    AdController& ads = world.Start([](AdController& c) { c.android_TestingDeviceId = "my-phone"; });
    ASSERT_TRUE(world.PumpUntil([&] { return world.Saw(kInitialised); }));
    // Saw puts aside the lines it reads while polling, so this still returns everything logged
    // since the start.
    auto lines = world.TakeLines();
    EXPECT_EQ(world.Count(lines, "------Internet Available------"), 1);
    EXPECT_EQ(world.Count(lines, "------ Adapter: carlot.HouseAdNetwork.HouseAdapter is initialized. ------"), 1);
    EXPECT_EQ(world.Count(lines, kInitialised), 1);
    EXPECT_EQ(world.House().AppliedRequestConfiguration().TestDeviceIds,
              (std::vector<std::string>{"SIMULATOR", "my-phone"}));
    EXPECT_EQ(world.House().PartnerConsent("MediationPartner1.UserHasConsented"), true);
    EXPECT_EQ(world.House().PartnerConsent("MediationPartner2.DataProtectionConsent"), true);
    EXPECT_TRUE(AdConstants::shouldShowRateMenu);

    // The fetch path, the consent script or a second controller calling again change nothing.
    ads.InitializeAds();
    world.Consent().OnShowForm(std::nullopt);
    // A wrongly started second initialisation gets these frames to reach the house network before
    // its calls are counted.
    world.Frames(5);
    EXPECT_EQ(world.House().InitializeCalls(), 1);
    EXPECT_EQ(world.Count(world.TakeLines(), kInitialised), 0);
}

TEST(AdController, WithoutConnectivityTheAdsStartWithoutTheSdk) {
    // The rows separate the two conditions. In the first the network counts as reachable but no
    // address answers; in the second the address answers, and is logged as internet, but the
    // reachability is overridden to none. Either one alone keeps the SDK from starting, while the
    // controller still reports itself initialised.
    const struct {
        const char* what;
        bool reachable;
        bool addressAnswers;
        const char* checkLine;
    } cases[] = {
        {"no test address answers", true, false, "------No Internet Available------"},
        {"no network at all", false, true, "------Internet Available------"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row resets the static ad state, so no row sees what the one before
        // left behind.
        AdLayerWorld world;
        if (!c.addressAnswers) world.Addresses({world.server.Url("/missing")});
        if (!c.reachable) NetworkReachability::Override(NetworkReachabilityState::NotReachable);
        AdController& ads = world.Start();
        // The SDK is never called on this path, so the wait is on the controller's own flag.
        ASSERT_TRUE(world.PumpUntil([&] { return ads.isInitialized; }));
        const auto lines = world.TakeLines();
        EXPECT_EQ(world.Count(lines, c.checkLine), 1);
        EXPECT_EQ(world.Count(lines, kFailed), 1);
        EXPECT_TRUE(ads.canShowAds);
        EXPECT_TRUE(ads.isFirstAdsFlowdone);
        EXPECT_EQ(world.House().InitializeCalls(), 0);
    }
}

TEST(AdController, WithoutRemoteConfigNothingIsFetchedAndEverySwitchIsFalse) {
    AdLayerWorld world;
    world.UseOfrep();
    AdController& ads = world.Start();
    ASSERT_TRUE(world.PumpUntil([&] { return world.House().InitializeCalls() == 1; }));
    // The flag endpoint counts its requests, so zero shows that the controller, with
    // useRemoteConfig left at its default, never asked although a provider was in place.
    EXPECT_EQ(world.server.Hits(), 0);
    EXPECT_FALSE(AdController::GetRemoteBool("Banner_Ad_Active"));
    EXPECT_EQ(ads.getJsonRemoteConfigValue(), "");
}

// Every end of the fetch but pending starts the ads, once; pending leaves them waiting for the rest of the run.
TEST(AdController, TheFetchSucceedsFailsIsThrottledOrStaysPending) {
    // Each row lists lines that must appear in this order; other lines may stand between them.
    const struct {
        const char* what;
        int status;
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<std::string> expected;
        bool initialises;
    } cases[] = {
        {"success", 200, {}, {"Fetch completed successfully!", kOnline}, true},
        {"server fault", 500, {}, {"Fetch encountered an error.", kLocal, "Fetch failed for unknown reason"}, true},
        {"throttled",
         429,
         {{"Retry-After", "2099-02-07T12:00:00Z"}},
         {"Fetch encountered an error.", kLocal, "Fetch throttled until 2099-02-07T12:00:00Z"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdLayerWorld world;
        world.UseOfrep();
        world.ofrepStatus = c.status;
        world.ofrepHeaders = c.headers;
        // The same body goes out with every status, so a true flag after 500 or 429 would show
        // that the body of an error was taken for values.
        world.ofrepBody = Flags({{"Banner_Ad_Active", "true"}});
        AdController& ads = world.Start([](AdController& a) { a.useRemoteConfig = true; });
        ASSERT_TRUE(world.PumpUntil([&] { return world.Saw(kInitialised) && Settled(world); }));
        world.Frames(3);
        const auto lines = world.TakeLines();
        auto at = lines.begin();
        for (const auto& line : c.expected) {
            // The search goes on from the previous match, which is what checks the order. Once a
            // line is not found, the position stays at the end and the remaining lines fail as
            // well.
            at = std::find(at, lines.end(), line);
            EXPECT_NE(at, lines.end()) << "missing, or out of order: " << line;
        }
        EXPECT_EQ(world.Count(lines, kInitialised), 1);
        EXPECT_EQ(AdController::GetRemoteBool("Banner_Ad_Active"), c.status == 200);
        EXPECT_TRUE(ads.isInitialized);
        if (c.status == 200) {
            bool loaded = false;
            // Only the beginning of the fetch time is compared, since the rest depends on when the
            // test runs.
            for (const auto& line : lines)
                loaded |= line.starts_with("Remote data loaded and ready (last fetch time 20");
            EXPECT_TRUE(loaded);
        }
    }
}

TEST(AdController, APendingFetchNeverInitialisesTheAds) {
    AdLayerWorld world;
    world.UseOfrep();
    // Must be set before the fetch below, because the handler looks at it once, when the request
    // arrives.
    world.ofrepStall = true;
    world.engine.Service<RemoteConfig>().FetchAsync(0, {});  // still waiting when the controller asks
    AdController& ads = world.Start([](AdController& a) { a.useRemoteConfig = true; });
    ASSERT_TRUE(world.PumpUntil([&] { return world.engine.RunningSequenceCount() == 0; }));
    // Half a second of game time in which a late initialisation would show; the sequences having
    // ended does not prove it alone.
    world.Frames(30);
    const auto lines = world.TakeLines();
    EXPECT_EQ(world.Count(lines, "Latest Fetch call still pending."), 1);
    EXPECT_FALSE(ads.isInitialized);
    EXPECT_EQ(world.House().InitializeCalls(), 0);
}

TEST(AdController, ACancelledFetchIsToldFirstThenTheBuiltInSettingsServe) {
    AdLayerWorld world;
    world.UseOfrep();
    world.ofrepStall = true;
    AdController& ads = world.Start([](AdController& a) { a.useRemoteConfig = true; });
    RemoteConfig& remote = world.engine.Service<RemoteConfig>();
    // The cancel has to meet a fetch that is really under way, so the test waits for the request
    // to be open first.
    ASSERT_TRUE(world.PumpUntil([&] { return remote.FetchOutstanding(); }));
    // Empties the log, so that lines[0] below is the first line written after the cancel.
    world.TakeLines();
    remote.CancelFetch();
    ASSERT_TRUE(world.PumpUntil([&] { return world.House().InitializeCalls() == 1; }));
    const auto lines = world.TakeLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Fetch canceled.");
    EXPECT_EQ(lines[1], kLocal);
    EXPECT_TRUE(ads.isInitialized);
}

// The device-settings text is taken from the first fetched key that the configured name contains.
TEST(AdController, TheDeviceSettingsKeyIsTheFirstOneContainedInTheConfiguredName) {
    // The configured name must contain the key, not the other way round. DeviceSettings_Json_v1
    // contains DeviceSettings_Json and takes its value, while the shorter DeviceSettings does not
    // and falls back to the default. AB_Json contains both B_Json and AB, and the one earlier in
    // the reply wins.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> flags;
        const char* taken;
    } cases[] = {
        {"DeviceSettings_Json_v1", {{"Other", "x"}, {"DeviceSettings_Json", "remote"}}, "remote"},
        {"DeviceSettings", {{"DeviceSettings_Json", "remote"}}, "built in"},
        {"AB_Json", {{"B_Json", "first"}, {"AB", "second"}}, "first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdLayerWorld world;
        world.UseOfrep();
        world.ofrepBody = Flags(c.flags);
        AdController& ads = world.Start([&](AdController& a) {
            a.useRemoteConfig = true;
            a.remoteConfigJsonVariablsName = c.name;
            a.jsonDefaultValue = "built in";
        });
        ASSERT_TRUE(world.PumpUntil([&] { return ads.isInitialized; }));
        EXPECT_EQ(ads.getJsonRemoteConfigValue(), c.taken);
        // All fetched flags are kept, whether or not their key matched the name.
        EXPECT_EQ(ads.fetchValue.size(), c.flags.size());
    }
}

TEST(AdController, ASecondControllerStepsAsideAndTheFirstSurvivesLoads) {
    AdLayerWorld world;
    AdController& first = world.Start();
    SceneObject& second = world.engine.ActiveScene().Create("AdController");
    second.Add<AdController>();
    world.Frames(2);
    EXPECT_EQ(AdController::instance.Get(), &first);
    EXPECT_EQ(world.engine.ActiveScene().FindComponents<AdController>().size(), 1u);
    // The fixture scene creates an AdController of its own each time it is built, so a count of
    // one after this load shows that the new one gave way to the first.
    world.engine.LoadScene("AdFixture");
    world.Frames(2);
    EXPECT_EQ(AdController::instance.Get(), &first);
    EXPECT_EQ(world.engine.ActiveScene().FindComponents<AdController>().size(), 1u);
}

TEST(AdController, LowMemoryIsHandledOnceAndFocusIsLogged) {
    AdLayerWorld world;
    AdController& ads = world.Start();
    ASSERT_TRUE(world.PumpUntil([&] { return world.House().InitializeCalls() == 1; }));
    world.TakeLines();
    MemoryPressure& memory = world.engine.Service<MemoryPressure>();
    memory.Raise();
    // The second raise must add nothing: the exact list below has a single low-memory line.
    memory.Raise();
    EXPECT_EQ(ads.deviceSettingMode, DeviceSetting::TrimMemory);
    world.engine.SetFocus(false);
    world.engine.SetFocus(true);
    EXPECT_EQ(world.TakeLines(), (std::vector<std::string>{"---------Device is on Low Memory Settings---------",
                                                           "=============== GAME PAUSED ===================",
                                                           "=============== GAME UNPAUSED ==================="}));
}

TEST(MemoryPressure, TheKernelsStallShareOrTheMemoryLeftTellsPressure) {
    // The first two rows are decided by the kernel's stall figures, 0.00 against 35.10 for the
    // last ten seconds. In the rows with memory figures, 8000000 of 16000000 kB leaves half of the
    // memory available and 400000 leaves 2.5 percent. The rows lie well to either side of the
    // limits and do not pin their exact values.
    const struct {
        const char* pressure;
        const char* meminfo;
        bool under;
    } cases[] = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00", "", false},
        {"some avg10=35.10 avg60=5.00 avg300=1.00 total=9\nfull avg10=20.00", "", true},
        {"", "MemTotal:       16000000 kB\nMemAvailable:    8000000 kB\n", false},
        {"", "MemTotal:       16000000 kB\nMemAvailable:     400000 kB\n", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pressure) + c.meminfo);
        EXPECT_EQ(MemoryPressure::UnderPressure(c.pressure, c.meminfo), c.under);
    }
}

TEST(AdConstants, ColorizeTheRateMenuAndTheInternetStatus) {
    EXPECT_EQ(AdConstants::Colorize("abc", "Red", false), "<color=Red>abc</color>");
    EXPECT_EQ(AdConstants::Colorize("abc", "Red", true), "<color=Red><b>abc</b></color>");
    AdLayerWorld world;
    world.StartWithoutController();
    EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
    AdConstants::userHasRatedApp();
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
    // The default asked for is 1, so a result of 0 shows that the rating was really stored.
    EXPECT_EQ(world.engine.Prefs().GetInt("RATE_KEY", 1), 0);
    EXPECT_TRUE(AdConstants::shouldDisplayCPMenu());
    // The flag is set by hand and then only the reachability changes, so the false result further
    // down comes from the network state.
    AdConstants::isInternetAvaialble = true;
    EXPECT_TRUE(AdConstants::GetInternetStatus());
    NetworkReachability::Override(NetworkReachabilityState::NotReachable);
    EXPECT_FALSE(AdConstants::GetInternetStatus());
}

}  // namespace carlot::testing
