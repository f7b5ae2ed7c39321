#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <mutex>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/ZeltAnalysisManager.h"
#include "app/AdLayer.h"
#include "platform/core/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/store/PreferencesStore.h"
#include "tests/ads/AdLayerWorld.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

namespace {

const std::string kVersion = "V_" + std::string(CARLOT_VERSION);
const ResponseInfo kHouse{"r-1", "carlot.HouseAdNetwork.HouseAdapter"};

AdValue Micros(std::int64_t micros) {
    return {micros, "USD", AdValuePrecision::Precise};
}

// Each event the reporter sent, as "channel name key=value ...", oldest first.
std::vector<std::string> Sent(Engine& engine) {
    AnalyticsOutbox& outbox = engine.Service<Analytics>().Outbox();
    outbox.Flush();
    std::vector<std::string> lines;
    for (const AnalyticsEvent& e : outbox.Oldest(1000)) {
        std::string line = e.Channel + " " + e.Name;
        for (const auto& p : e.Parameters) {
            line += " " + p.Name + "=";
            if (const auto* text = std::get_if<std::string>(&p.Value)) {
                line += *text;
            } else {
                char number[32];
                auto end = std::to_chars(number, number + sizeof number, std::get<double>(p.Value)).ptr;
                line.append(number, end);
            }
        }
        lines.push_back(line);
    }
    outbox.Remove(lines.empty() ? 0 : outbox.Oldest(1000).back().Sequence);
    outbox.Flush();
    return lines;
}

// A scene with the ad controller and the reporter on its object, as the game builds it; no frame runs, so the ad
// layer stays where it is and only the reporter acts.
class Reporter : public ::testing::Test {
protected:
    void SetUp() override {
        AdConstants::ResetForTests();
        AdController::ResetForTests();
        ZeltAnalysisManager::ResetForTests();
        engine.RegisterScene("Reporter", [](Scene& scene) {
            SceneObject& object = scene.Create("AdController");
            AdController& controller = object.Add<AdController>();
            controller.sendAdPaidEvents = true;
            controller.fbhandler = object.Add<ZeltAnalysisManager>().SelfAs<ZeltAnalysisManager>();
        });
        engine.LoadSceneNow("Reporter");
        engine.Logger().TakeCaptured();
    }
    void TearDown() override {
        AdController::ResetForTests();
        ZeltAnalysisManager::ResetForTests();
    }
    ZeltAnalysisManager& reporter() { return *ZeltAnalysisManager::Instance; }
    PreferencesStore& store() { return engine.Prefs(); }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (auto& line : engine.Logger().TakeCaptured()) lines.push_back(line.text);
        return lines;
    }

    Engine engine{QuietOptions()};
};

}  // namespace

// Revenue waits in the ad type's cache until it reaches 0.01; then it goes out whole and the cache starts again.
TEST_F(Reporter, PaidImpressionsAddUpPerAdTypeUntilTheyReachACent) {
    const struct {
        const char* adType;
        std::vector<std::int64_t> micros;
        std::vector<std::string> cacheAfterEach;
        std::string sent;
    } cases[] = {
        {"BANNER",
         {3000, 4000, 3000},
         {"0.003", "0.007", "0"},
         "service paid_ad_impressions_new value=0.01 currency=USD precision=Precise "
         "network=carlot.HouseAdNetwork.HouseAdapter"},
        {"INTERSTITIAL",
         {25000},
         {"0"},
         "service paid_ad_impressions_new value=0.025 currency=USD precision=Precise "
         "network=carlot.HouseAdNetwork.HouseAdapter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adType);
        for (std::size_t i = 0; i < c.micros.size(); ++i) {
            reporter().PaidAdAnalytics(c.adType, kHouse, Micros(c.micros[i]));
            EXPECT_EQ(store().GetString(std::string("tROAS") + c.adType), c.cacheAfterEach[i]);
            EXPECT_EQ(reporter().getAdValue(c.adType), c.cacheAfterEach[i]);
        }
        EXPECT_EQ(Sent(engine), std::vector<std::string>{c.sent});
    }
}

TEST_F(Reporter, ThePaidImpressionThatReachesACentLogsItsSum) {
    reporter().PaidAdAnalytics("BANNER", kHouse, Micros(3000));
    reporter().PaidAdAnalytics("BANNER", kHouse, Micros(4000));
    Lines();
    reporter().PaidAdAnalytics("BANNER", kHouse, Micros(3000));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"currentImpressionRevenue    0.003", "previousTroasCache    0.007",
                                                 "currentTroasCache    0.01"}));
}

// A cache that holds no amount (written under another number format) counts as nothing, and says so.
TEST_F(Reporter, ACacheThatIsNoAmountCountsAsNothing) {
    store().SetString("tROASNATIVE", "0,004");
    reporter().PaidAdAnalytics("NATIVE", kHouse, Micros(3000));
    EXPECT_EQ(store().GetString("tROASNATIVE"), "0.003");
    const auto lines = Lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "tROASNATIVE holds \"0,004\", which is not an amount: counted as 0"),
        lines.end());
    EXPECT_TRUE(Sent(engine).empty());
}

TEST_F(Reporter, TheEngineChannelSendsEachImpressionAtOnceAndNeverTouchesTheCaches) {
    reporter().analyticsType = AnalyticsType::ENGINE;
    reporter().PaidAdAnalytics("BANNER", kHouse, Micros(3000));
    reporter().PaidAdAnalytics("OPEN_AD", {}, {4000, "EUR", AdValuePrecision::Estimated});
    EXPECT_EQ(Sent(engine), (std::vector<std::string>{
                                "engine paid_ad_impressions valueMicros=3000 currency=USD precision=Precise "
                                "network=carlot.HouseAdNetwork.HouseAdapter",
                                "engine paid_ad_impressions valueMicros=4000 currency=EUR precision=Estimated network=",
                            }));
    for (const std::string& key : store().Keys()) EXPECT_NE(key.rfind("tROAS", 0), 0u) << key;
}

TEST_F(Reporter, WithoutPaidEventsOrWithoutTheAdControllerNothingIsSentOrCached) {
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"sendAdPaidEvents off", [] { AdController::instance->sendAdPaidEvents = false; }},
        {"no ad controller", [] { AdController::ResetForTests(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        reporter().PaidAdAnalytics("BANNER", kHouse, Micros(25000));
        EXPECT_TRUE(Sent(engine).empty());
        EXPECT_FALSE(store().HasKey("tROASBANNER"));
    }
}

// Whatever the channel, the first ad report of the run brings the game-version event, once it has gone.
TEST_F(Reporter, AdReportsBringTheVersionEventOnceWhateverTheChannel) {
    reporter().analyticsType = AnalyticsType::NONE;
    reporter().AdAnalysis("BANNER");
    EXPECT_EQ(Lines(), std::vector<std::string>{"No analytics sent"});
    EXPECT_EQ(Sent(engine), std::vector<std::string>{"service Game_Version Version=" + kVersion});
    EXPECT_FALSE(reporter().isFirstTime);
    reporter().AdAnalysis("INTERSTITIAL");
    EXPECT_EQ(Lines(), std::vector<std::string>{"No analytics sent"});
    EXPECT_TRUE(Sent(engine).empty());

    // Gameplay events take no notice of the channel.
    reporter().CustomEvent("PlayButton_Clicked");
    reporter().analyticsType = AnalyticsType::FACEBOOK;
    reporter().AdAnalysis("REWARDED");
    reporter().CustomEvent("Gameplay_Car_7_Sold");
    EXPECT_EQ(Sent(engine), (std::vector<std::string>{"service PlayButton_Clicked", "service Gameplay_Car_7_Sold"}));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Reporter, EventsByChannel) {
    const std::string v = CARLOT_VERSION;
    const struct {
        AnalyticsType type;
        std::function<void(ZeltAnalysisManager&)> call;
        std::string sent;
    } cases[] = {
        {AnalyticsType::SERVICE, [](auto& r) { r.AdAnalysis("OPEN AD"); }, "service Ads_Analysis Ads=OPEN AD"},
        {AnalyticsType::ENGINE, [](auto& r) { r.AdAnalysis("CP_REWARD"); }, "engine Ads_Analysis " + v + "=CP_REWARD"},
        {AnalyticsType::SERVICE, [](auto& r) { r.DeviceSettings("TrimMemory"); },
         "service Device_Settings Device_Type=TrimMemory"},
        {AnalyticsType::ENGINE, [](auto& r) { r.DeviceSettings("NONE"); }, "engine Device_Settings Type=NONE"},
        {AnalyticsType::SERVICE, [](auto& r) { r.miniEvents("x"); }, "service Mini_Events Events=x"},
        {AnalyticsType::SERVICE, [](auto& r) { r.LevelStartAnalysis("3"); }, "service Levels Started=3"},
        {AnalyticsType::SERVICE, [](auto& r) { r.LevelLoseAnalysis(""); }, "service Levels Lose="},
        {AnalyticsType::ENGINE, [](auto& r) { r.LevelWinAnalysis("4"); }, "engine level_Win level_index=4"},
        {AnalyticsType::ENGINE, [](auto& r) { r.LevelCompleteAnalysis("5"); }, "engine level_complete level_index=5"},
        {AnalyticsType::NONE, [](auto& r) { r.checkGraphicMemory("PC", "2048"); },
         "service Graphic_Memory Device_Info_Memory=PC_2048"},
        {AnalyticsType::SERVICE, [](auto& r) { r.AdStates("BANNER"); }, "engine Ads_States " + v + "=BANNER"},
        {AnalyticsType::SERVICE, [](auto& r) { r.CrossPromoAds("CP_WIDGET", "Shown"); },
         "engine CrossPromotions " + v + "=CP_WIDGET_Shown"},
    };
    reporter().isFirstTime = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        reporter().analyticsType = c.type;
        c.call(reporter());
        EXPECT_EQ(Sent(engine), std::vector<std::string>{c.sent});
    }
    reporter().sendRemoteConfigAnalytics("FETCH_COMPLETED");
    reporter().sendRemoteConfigDeviceAnalytics("ONLINE_JSON");
    EXPECT_TRUE(Sent(engine).empty());
}

TEST_F(Reporter, TheNewestReporterTakesOverAndLivesThroughLoads) {
    engine.RegisterScene("Next", [](Scene& scene) { scene.Create("Later").Add<ZeltAnalysisManager>(); });
    engine.LoadSceneNow("Next");
    ASSERT_TRUE(ZeltAnalysisManager::Instance);
    EXPECT_EQ(ZeltAnalysisManager::Instance->Owner().Name, "Later");
    EXPECT_TRUE(AdController::instance->fbhandler);  // the first lives on with the ad controller
    EXPECT_TRUE(AnalyticsManager::Instance().TimeSpentAnalytics);
}

// Ten seconds of real time after the ads start loading, the device's settings mode is reported.
TEST(WaitAndLogAnalytics, ReportsTheSettingsModeTenSecondsAfterTheAdsStart) {
    ZeltAnalysisManager::ResetForTests();
    AdLayerWorld world;
    world.Start([](AdController& c) {
        c.fbhandler = c.Owner().Add<ZeltAnalysisManager>().SelfAs<ZeltAnalysisManager>();
        c.deviceSettingMode = DeviceSetting::TrimMemory;
    });
    ASSERT_TRUE(world.PumpUntil([&] { return world.Saw("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"); }));
    world.Frames(9 * 60);
    EXPECT_TRUE(Sent(world.engine).empty());
    world.Frames(61);
    EXPECT_EQ(Sent(world.engine), std::vector<std::string>{"service Device_Settings Device_Type=TrimMemory"});
    ZeltAnalysisManager::ResetForTests();
}

// The run's collector comes from the command line or the store, and events go to it only once the player has
// accepted ads; none recorded while the player declined goes, then or later.
TEST(AnalyticsCollector, EventsLeaveOnlyOnceThePlayerAcceptedAds) {
    LoopbackServer collector;
    std::mutex mutex;
    std::vector<std::string> bodies;
    collector.Http().Post("/v1/logs", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        bodies.push_back(req.body);
        res.status = 200;
    });
    collector.Start();
    auto received = [&] {
        std::lock_guard lock(mutex);
        return bodies.size();
    };

    ZeltAnalysisManager::ResetForTests();
    Engine engine(QuietOptions());
    engine.Prefs().SetString("AnalyticsEndpoint", collector.Url());
    engine.Prefs().SetString(HouseAdNetwork::kConsentKey, "declined");
    ConfigureAnalytics(engine, std::nullopt);
    ASSERT_TRUE(engine.Service<Analytics>().Uploader());
    engine.RegisterScene("R", [](Scene& scene) { scene.Create("R").Add<ZeltAnalysisManager>(); });
    engine.LoadSceneNow("R");
    ZeltAnalysisManager::Instance->CustomEvent("PauseButton_Clicked");
    PumpUntil(
        engine, [] { return false; }, 0.5);
    EXPECT_EQ(received(), 0u);

    engine.Prefs().SetString(HouseAdNetwork::kConsentKey, "accepted");
    ZeltAnalysisManager::Instance->CustomEvent("ResumeButton_Clicked");
    ASSERT_TRUE(PumpUntil(engine, [&] { return received() == 1; }));
    EXPECT_NE(bodies[0].find("\"eventName\":\"ResumeButton_Clicked\""), std::string::npos);
    EXPECT_EQ(bodies[0].find("PauseButton_Clicked"), std::string::npos);

    // An address that is no collector's is refused with a line, and the events stay.
    Engine other(QuietOptions());
    ConfigureAnalytics(other, std::string("ftp://player:secret@127.0.0.1/logs"));
    EXPECT_FALSE(other.Service<Analytics>().Uploader());
    std::vector<std::string> errors;
    for (const auto& line : other.Logger().TakeCaptured())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    EXPECT_EQ(errors, std::vector<std::string>{"The analytics collector \"ftp://...@127.0.0.1/logs\" is not an http "
                                               "or https address: the events stay in the outbox"});
    ZeltAnalysisManager::ResetForTests();
}

// While unanswered, events wait for the answer; "declined" forgets what waited and keeps nothing more, whether it
// is the first answer or a change of mind under Settings, Privacy.
TEST(AnalyticsConsent, WhatWaitsIsKeptOnlyForAPlayerWhoHasNotDeclined) {
    const struct {
        const char* what;
        const char* before;  ///< the answer while the first event is recorded; "" unanswered
        const char* after;   ///< the answer then given
        std::vector<std::string> kept;
    } cases[] = {
        {"unanswered, then accepted", "", "accepted", {"service First", "service Second"}},
        {"unanswered, then declined", "", "declined", {}},
        {"accepted, then declined", "accepted", "declined", {}},
        {"declined, then accepted", "declined", "accepted", {"service Second"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZeltAnalysisManager::ResetForTests();
        Engine engine(QuietOptions());
        if (*c.before) engine.Prefs().SetString(HouseAdNetwork::kConsentKey, c.before);
        engine.RegisterScene("R", [](Scene& scene) { scene.Create("R").Add<ZeltAnalysisManager>(); });
        engine.LoadSceneNow("R");
        ZeltAnalysisManager::Instance->CustomEvent("First");
        engine.Service<Analytics>().Outbox().Flush();
        engine.Prefs().SetString(HouseAdNetwork::kConsentKey, c.after);
        // No event after the answer: the outbox's own rounds see it.
        PumpUntil(
            engine, [] { return false; }, 0.4);
        if (std::string(c.after) == "declined") {
            EXPECT_TRUE(Sent(engine).empty());
        }
        ZeltAnalysisManager::Instance->CustomEvent("Second");
        EXPECT_EQ(Sent(engine), c.kept);
    }
    ZeltAnalysisManager::ResetForTests();
}

}  // namespace carlot::testing

namespace carlot::testing {

// The ad layer reports through the reporter on its object: the game's events, what showed and what it paid.
TEST_F(Reporter, TheAdLayerReportsTheGamesEventsWhatShowedAndWhatItPaid) {
    AdController& ads = *AdController::instance;
    reporter().isFirstTime = false;  // the version event is not what this is about
    ads.SendEvent("PauseButton_Clicked");
    ads.Callback_StaticAdShowing();
    ads.Callback_StaticAdPaidEvent(Micros(25000));
    EXPECT_EQ(Sent(engine),
              (std::vector<std::string>{"service PauseButton_Clicked", "service Ads_Analysis Ads=STATIC",
                                        "service paid_ad_impressions_new value=0.025 currency=USD precision=Precise "
                                        "network="}));
}

}  // namespace carlot::testing
