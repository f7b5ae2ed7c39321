#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdMoment.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/services/Analytics.h"
#include "tests/ads/AdLayerWorld.h"

namespace carlot::testing {

namespace {

constexpr const char* kEvent = "Moment_Event";

// What the ad layer did, in order, each step with the number of kEvent events sent by then.
struct Journal {
    std::function<int()> events;
    std::vector<std::string> steps;
    void Note(const std::string& what) { steps.push_back(what + " @" + std::to_string(events())); }
};

class NotedBanner : public BannerView {
public:
    NotedBanner(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void LoadAd(const AdRequest&) override {}
    void Show() override { m_journal.Note("show " + m_name); }
    void Hide() override { m_journal.Note("hide " + m_name); }
    void Destroy() override {}
    bool Visible() const override { return false; }
    AdSize Size() const override { return AdSize::Banner(); }
    AdPosition Position() const override { return AdPosition::Bottom; }
    ResponseInfo GetResponseInfo() const override { return {}; }

private:
    Journal& m_journal;
    std::string m_name;
};

// A loaded interstitial: asking it whether it can show is where the ad layer takes the ad.
class NotedInterstitial : public FullScreenAd {
public:
    explicit NotedInterstitial(Journal& journal) : m_journal(journal) {}
    FullScreenFormat Format() const override { return FullScreenFormat::Interstitial; }
    bool CanShowAd() const override {
        m_journal.Note("interstitial");
        return true;
    }
    void Show(std::function<void(const Reward&)>) override {}
    void Destroy() override {}
    ResponseInfo GetResponseInfo() const override { return {}; }

private:
    Journal& m_journal;
};

int EventsNamed(Engine& engine, const std::string& name) {
    AnalyticsOutbox& outbox = engine.Service<Analytics>().Outbox();
    outbox.Flush();
    int n = 0;
    for (const AnalyticsEvent& event : outbox.Oldest(1000)) n += event.Name == name;
    return n;
}

}  // namespace

// Each moment swaps the banners, then asks for the ad when its switch is on, then sends its event whatever the
// switch says; and without an ad controller none of it happens.
TEST(AdMoment, EachMomentSwapsThenAsksTheSwitchThenTheAdThenSendsItsEvent) {
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> steps;
        int events;
    } cases[] = {
        {"full-screen moment, switch on",
         [] {
             PlaceAdMoment({BannerSwap::ToNative, "Moment_On", AdType::INTERSTITIAL, kEvent});
         },
         {"hide banner @0", "show native @0", "interstitial @0"},
         1},
        {"full-screen moment, switch off",
         [] {
             PlaceAdMoment({BannerSwap::ToNative, "Moment_Off", AdType::INTERSTITIAL, kEvent});
         },
         {"hide banner @0", "show native @0"},
         1},
        {"moment with no swap",
         [] {
             PlaceAdMoment({BannerSwap::None, "Moment_On", AdType::INTERSTITIAL, kEvent});
         },
         {"interstitial @0"},
         1},
        {"a switch never fetched",
         [] {
             PlaceAdMoment({BannerSwap::None, "Moment_Unknown", AdType::INTERSTITIAL, kEvent});
         },
         {},
         1},
        {"leaving the moment", [] { LeaveAdMoment(kEvent); }, {"hide native @0", "show banner @0"}, 1},
        {"leaving without an event", [] { LeaveAdMoment(); }, {"hide native @0", "show banner @0"}, 0},
        {"the menu's late look", [] { HideNativeBannerAd(); }, {"hide native @0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdLayerWorld world;
        world.UseOfrep();
        world.ofrepBody = Flags({{"Banner_Ad_Active", "true"},
                                 {"BigBanner_Ad_Active", "true"},
                                 {"Moment_On", "true"},
                                 {"Moment_Off", "false"}});
        AdController& ads = world.StartQuiet([](AdController& a) {
            a.useRemoteConfig = true;
            a.ANDROID_Banner = "house-banner";
            a.ANDROID_NativeBanner = "house-native-banner";
            a.fbhandler = a.Owner().Add<ZeltAnalysisManager>().SelfAs<ZeltAnalysisManager>();
        });
        ASSERT_TRUE(AdController::GetRemoteBool("Moment_On"));
        AdConstants::isInternetAvaialble = true;
        Journal journal{[&] { return EventsNamed(world.engine, kEvent); }, {}};
        ads.bannerView = std::make_shared<NotedBanner>(journal, "banner");
        ads.nativeBannerView = std::make_shared<NotedBanner>(journal, "native");
        ads.interstitialAd = std::make_shared<NotedInterstitial>(journal);
        ads.isBannerAdBeingRequested = ads.isNativeBannerAdBeingRequested = false;

        c.act();
        EXPECT_EQ(journal.steps, c.steps);
        EXPECT_EQ(EventsNamed(world.engine, kEvent), c.events);
        ZeltAnalysisManager::ResetForTests();
    }

    AdLayerWorld world;
    world.StartWithoutController();
    bool pending = false;
    for (const auto& c : cases) c.act();
    OfferRewardVideo(pending, "Watch?");
    StartSceneAds();
    EXPECT_FALSE(pending) << "no reward waits for a video that cannot be asked for";
    EXPECT_EQ(EventsNamed(world.engine, kEvent), 0);
}

}  // namespace carlot::testing
