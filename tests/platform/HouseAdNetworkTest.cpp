#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/services/Ads.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

namespace {

// Waits, in the machine's time, for what the network's thread raises.
bool WaitFor(const std::function<bool()>& done) {
    // Five seconds is a ceiling, not a delay: the condition is tested before the first sleep and
    // then about once a millisecond. False means the deadline passed first.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class HouseAds : public ::testing::Test {
protected:
    void SetUp() override {
        HouseAdProfile profile;
        profile.InitLatencySeconds = 0;
        profile.LoadLatencySeconds = 0.01;
        house.SetProfile(profile);
        std::atomic<bool> ready = false;
        house.Initialize([&](const InitializationStatus&) { ready = true; });
        ASSERT_TRUE(WaitFor([&] { return ready.load(); }));
    }
    // The window's network: on its own thread, on the wall clock.
    static EngineOptions WindowOptions() {
        EngineOptions options = QuietOptions();
        options.WallClockServices = true;
        return options;
    }
    Engine engine{WindowOptions()};
    HouseAdNetwork& house = *engine.Service<Ads>().House();
};

}  // namespace

TEST_F(HouseAds, TheCatalogueAndItsProfilesComeFromTheGamesData) {
    EXPECT_GE(house.Catalogue().size(), 4u);
    for (const char* name : {"standard", "instant", "slow", "no-fill", "flaky"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(house.UseProfile(name));
    }
    EXPECT_FALSE(house.UseProfile("nonsense"));
    // Reads the whole captured log, so neither the engine's start nor the refused profile name
    // above may have logged an error.
    for (const auto& line : engine.Logger().Captured()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// Off the window the network keeps the run's clock: nothing comes between frames, each answer comes in the frame its
// latency reaches, and answers due together come in the order they were asked for.
TEST(HouseAdsOnTheRunsClock, AnswersComeInTheFrameTheirLatencyReaches) {
    Engine engine{QuietOptions()};
    HouseAdNetwork& house = *engine.Service<Ads>().House();
    HouseAdProfile profile;
    profile.InitLatencySeconds = 0.5;
    profile.LoadLatencySeconds = 0.25;
    house.SetProfile(profile);
    house.Script({HouseAdOutcome::Fill, HouseAdOutcome::NoFill});
    std::vector<std::pair<std::string, std::int64_t>> seen;
    const auto note = [&](std::string what) { seen.emplace_back(std::move(what), engine.Clock().FrameCount); };
    house.Initialize([&](const InitializationStatus&) { note("initialised"); });
    house.LoadFullScreenAd(FullScreenFormat::Interstitial, "unit", {},
                           [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { note(ad ? "ad" : "none"); });
    house.LoadFullScreenAd(FullScreenFormat::Interstitial, "unit", {},
                           [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { note(ad ? "ad" : "none"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(seen.empty());
    for (int frame = 0; frame < 40; ++frame) engine.Frame(1.0f / 60);
    const std::vector<std::pair<std::string, std::int64_t>> expected = {{"ad", 15}, {"none", 15}, {"initialised", 30}};
    EXPECT_EQ(seen, expected);
}

// A scripted outcome comes ahead of the profile, on the network's own thread.
// A catalogue that holds no list of ads gives no ads, and says so.
TEST(HouseAdCatalogue, ACatalogueWithoutAListOfAdsSaysSo) {
    const auto file = std::filesystem::temp_directory_path() / "carlot-house-ads-test.json";
    for (const char* text : {"null", "[]", R"({"profiles": {}})", R"({"ads": {"id": "x"}})"}) {
        SCOPED_TRACE(text);
        std::ofstream(file) << text;
        Engine engine(QuietOptions());
        HouseAdNetwork house(file, engine.Prefs(), engine.Logger(), 1);
        EXPECT_TRUE(house.Catalogue().empty());
        std::vector<std::string> errors;
        for (const auto& line : engine.Logger().TakeCaptured())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        EXPECT_EQ(errors, std::vector<std::string>{file.filename().string() +
                                                   " holds no list of \"ads\": the house ad network has no ads"});
    }
    std::filesystem::remove(file);
}

// A scripted outcome comes ahead of the profile, on the network's own thread.
TEST_F(HouseAds, LoadsBringWhatIsScriptedFromTheNetworksOwnThread) {
    // One outcome is used up by each load, in this order, so the list has to match the cases below
    // one for one.
    house.Script({HouseAdOutcome::Fill, HouseAdOutcome::NoFill, HouseAdOutcome::NetworkError});
    const struct {
        const char* what;
        int code;  ///< -1: an ad
    } cases[] = {{"fill", -1}, {"no fill", 3}, {"network error", 2}};
    const auto main = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> done = false;
        std::shared_ptr<FullScreenAd> ad;
        std::optional<AdError> error;
        std::thread::id raisedOn;
        house.LoadFullScreenAd(FullScreenFormat::Interstitial, "house-interstitial", AdRequest{},
                               [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError> e) {
                                   // These plain locals are written on the network's thread. The
                                   // store to the atomic comes last, so once the test sees it set,
                                   // the ad, the error and the thread id are all visible to it.
                                   ad = std::move(a);
                                   error = e;
                                   raisedOn = std::this_thread::get_id();
                                   done = true;
                               });
        ASSERT_TRUE(WaitFor([&] { return done.load(); }));
        EXPECT_NE(raisedOn, main);
        if (c.code < 0) {
            ASSERT_TRUE(ad);
            EXPECT_TRUE(ad->CanShowAd());
            EXPECT_EQ(ad->GetResponseInfo().MediationAdapterClassName, HouseAdNetwork::kAdapterClassName);
        } else {
            EXPECT_FALSE(ad);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->Code, c.code);
        }
    }
}

TEST_F(HouseAds, ARewardedAdPaysEarnsItsRewardAndClosesOnce) {
    house.Script({HouseAdOutcome::Fill});
    std::shared_ptr<FullScreenAd> ad;
    std::atomic<bool> loaded = false;
    house.LoadFullScreenAd(FullScreenFormat::Rewarded, "house-rewarded", AdRequest{},
                           [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) {
                               ad = std::move(a);
                               loaded = true;
                           });
    ASSERT_TRUE(WaitFor([&] { return loaded.load(); }));
    ASSERT_TRUE(ad);
    std::atomic<int> opened = 0, closed = 0, failed = 0;
    std::atomic<std::int64_t> micros = 0;
    std::atomic<double> reward = 0;
    ad->Events.OnAdFullScreenContentOpened = [&] { ++opened; };
    ad->Events.OnAdFullScreenContentClosed = [&] { ++closed; };
    ad->Events.OnAdFullScreenContentFailed = [&](const AdError&) { ++failed; };
    ad->Events.OnAdPaid = [&](const AdValue& v) { micros = v.Value; };
    ad->Show([&](const Reward& r) { reward = r.Amount; });
    // Closing is the last event waited for. The checks below therefore also demand that opening,
    // payment and reward were raised before it.
    ASSERT_TRUE(WaitFor([&] { return closed.load() == 1; }));
    EXPECT_EQ(opened.load(), 1);
    EXPECT_GT(micros.load(), 0);
    EXPECT_GT(reward.load(), 0);
    EXPECT_FALSE(ad->CanShowAd());
    // The second call must end in the failed event and leave the closed count at 1.
    ad->Show();  // shown once only
    ASSERT_TRUE(WaitFor([&] { return failed.load() == 1; }));
    EXPECT_EQ(closed.load(), 1);
}

TEST_F(HouseAds, TheConsentAnswerIsKeptAndCanBeForgotten) {
    EXPECT_EQ(house.GetConsentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(house.ConsentAccepted());
    house.AnswerConsent(true);
    EXPECT_EQ(house.GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(house.ConsentAccepted(), true);
    EXPECT_EQ(engine.Prefs().GetString(HouseAdNetwork::kConsentKey), "accepted");
    house.ForgetConsent();
    EXPECT_EQ(house.GetConsentStatus(), ConsentStatus::Required);
    // The answer was forgotten first, so this status comes from the profile and not from a stored
    // consent.
    house.UseProfile("outside-consent-region");
    EXPECT_EQ(house.GetConsentStatus(), ConsentStatus::NotRequired);
}

}  // namespace carlot::testing
