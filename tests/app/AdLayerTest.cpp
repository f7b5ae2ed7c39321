#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdMoment.h"
#include "ads/GDPRScript.h"
#include "ads/WebsiteSettings.h"
#include "analytics/ZeltAnalysisManager.h"
#include "app/AdLayer.h"
#include "app/CommandLine.h"
#include "app/Console.h"
#include "economy/PlayerWallet.h"
#include "frontend/MenuHandler.h"
#include "hud/UI_Manager.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/Ads.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "tests/ads/AdLayerWorld.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/RuntimeFixture.h"
#include "tests/world/PlaySceneFixture.h"
#include "world/GameManager.h"

namespace carlot::testing {

namespace {

class PlayWithAds : public ::testing::Test {
protected:
    void SetUp() override {
        AdConstants::ResetForTests();
        AdController::ResetForTests();
        ZeltAnalysisManager::ResetForTests();
        play.MarkVisited();
    }
    void TearDown() override {
        AdConstants::ResetForTests();
        AdController::ResetForTests();
        ZeltAnalysisManager::ResetForTests();
    }
    PlayScene play;
};

}  // namespace

// The play scene brings its ad layer, with the settings of assets/ads.json; the one made first lives on through
// the loads with its analytics reporter, and a later scene's steps aside.
TEST_F(PlayWithAds, ThePlaySceneBringsOneAdControllerThatLivesOn) {
    play.Start();
    AdController* first = AdController::instance.Get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->useRemoteConfig);
    EXPECT_EQ(first->remoteConfigJsonVariablsName, "DeviceSettings_Json_v1");
    EXPECT_NE(first->jsonDefaultValue.find("\"androidSettings\""), std::string::npos);
    EXPECT_EQ(first->ANDROID_Interstitial, "house-interstitial");
    EXPECT_TRUE(first->Owner().Get<GDPRScript>());
    ZeltAnalysisManager* reporter = ZeltAnalysisManager::Instance.Get();
    ASSERT_TRUE(reporter);
    EXPECT_EQ(first->fbhandler.Get(), reporter);
    play.Reload();
    EXPECT_EQ(AdController::instance.Get(), first);
    EXPECT_EQ(ZeltAnalysisManager::Instance.Get(), reporter);  // the later scene's controller brings none
    EXPECT_EQ(first->fbhandler.Get(), reporter);
    EXPECT_EQ(play.ActiveScene().FindComponents<AdController>().size(), 1u);
    EXPECT_TRUE(play.TakeErrors().empty());
}

// The consent dialog of the HUD asks once; its answer is kept, and the settings or the console may change it.
TEST_F(PlayWithAds, TheHudsConsentDialogAsksAndKeepsTheAnswer) {
    play.Start();
    SceneObject* panel = play.ActiveScene().Find("ConsentPanel");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(PumpUntil(play.engine, [&] { return panel->ActiveSelf(); }));
    ASSERT_TRUE(play.ActiveScene().Find("ConsentAcceptBtn")->Get<UiButton>()->Click());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(play.Store().GetString("AdsConsent"), "accepted");
    // No connectivity in a test: once the check has failed, the ads start without the SDK.
    EXPECT_TRUE(PumpUntil(play.engine, [] { return AdController::isInitialized; }));

    Console console(play.engine);
    EXPECT_EQ(console.Execute("call GDPRScript.DeclineConsent"), "ok\n");  // nothing asks: refused, with a warning
    EXPECT_EQ(play.Store().GetString("AdsConsent"), "accepted");
    play.engine.Service<Ads>().House()->AnswerConsent(false);
    EXPECT_EQ(play.Store().GetString("AdsConsent"), "declined");
    EXPECT_EQ(console.Execute("get AdConstants.isInternetAvaialble"), "false\nok\n");
    EXPECT_EQ(console.Execute("get AdController.isInitialized"), "true\nok\n");
    // The shipped switches, once the fetch that follows the connectivity check has brought them.
    ASSERT_TRUE(PumpUntil(play.engine, [] { return !AdController::instance->fetchValue.empty(); }));
    const std::string shipped = console.Execute("get AdController.fetchValue");
    EXPECT_NE(shipped.find("\nBanner_Ad_Active=true\n"), std::string::npos);
    EXPECT_NE(shipped.find("\nBigBanner_Ad_Active=false\n"), std::string::npos);
    EXPECT_NE(shipped.find("FullScreen_MinIntervalSeconds=180\n"), std::string::npos);
}

// The moments of play whose shipped switch is on ask for an interstitial (none is loaded in a test, so the ad
// layer says so), those whose switch is off ask nothing; the cash video asks its question first.
TEST_F(PlayWithAds, TheGamesAdMomentsAskTheAdLayer) {
    play.Start();
    ASSERT_TRUE(PumpUntil(play.engine, [] { return !AdController::instance->fetchValue.empty(); }));
    NetworkReachability::Override(NetworkReachabilityState::ReachableViaLocalAreaNetwork);
    AdConstants::isInternetAvaialble = true;
    AdController& ads = *AdController::instance;
    ads.canShowAds = ads.isFirstAdsFlowdone = true;  // as after the first loads
    const struct {
        const char* moment;
        std::function<void()> act;
        bool asks;
    } moments[] = {
        {"bus ride", [&] { GameManager::Instance->RideBusTo("Auction"); }, false},
        {"office arrival", [&] { GameManager::Instance->SaveDataOnOfficeArrival(); }, false},
        {"pause", [&] { UI_Manager::Instance->Pause(); }, false},
        {"race won",
         [&] {
             PlaceAdMoment(
                 {BannerSwap::None, "DragRace_PlayerWon_Ad_Active", AdType::INTERSTITIAL, "Drag_Race_Player_Won"});
         },
         true},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        play.engine.Logger().TakeCaptured();
        ads.cur_AdType = AdType::STATIC;
        m.act();
        EXPECT_EQ(ads.cur_AdType, m.asks ? AdType::INTERSTITIAL : AdType::STATIC);
        int notReady = 0;
        for (const auto& line : play.engine.Logger().TakeCaptured())
            notReady += line.text == "------ INTERSTITIAL AD IS NOT READY YET -------";
        EXPECT_EQ(notReady, m.asks ? 1 : 0);
    }

    GameManager::Instance->WatchVideoToGet1000Cash();
    EXPECT_TRUE(GameManager::Instance->RewardCoinsGameplay);
    ASSERT_TRUE(ads.RewardConfirmationPanel && ads.RewardConfirmationPanel->ActiveInHierarchy());
    EXPECT_EQ(ads.RewardConfirmationText->Text,
              "Are You Sure Your Want To Watch Reward Video AD ? \n To Get 1000 Cash To Purchase Cars");
    ASSERT_TRUE(play.ActiveScene().Find("RewardConfirmationNoBtn")->Get<UiButton>()->Click());
    EXPECT_FALSE(GameManager::Instance->RewardCoinsGameplay) << "declined: nothing stays pending";
    NetworkReachability::Override(std::nullopt);
}

// The count-down before an ad lets the player's keys and pointer through to the game; the panels that ask something
// or show the ad itself hold them.
TEST_F(PlayWithAds, OnlyTheCountDownLetsTheKeysThrough) {
    play.Start();
    ASSERT_TRUE(AdController::instance->AdsCounterPanel);
    for (SceneObject* panel : AdController::instance->Owner().Children()) {
        SCOPED_TRACE(panel->Name);
        const auto* element = panel->Get<UiElement>();
        EXPECT_EQ(element && element->PassesInput, panel->Name == "AdsCounterPanel");
    }
}

// Each panel of the ad screen with buttons covers the whole canvas, so only its own buttons are on screen with it:
// each declares a key of its own there, none of those that move the player.
TEST_F(PlayWithAds, TheAdScreensButtonsHaveKeysOfTheirOwnOverAnythingBelow) {
    play.Start();
    int panelsWithButtons = 0;
    for (SceneObject* panel : AdController::instance->Owner().Children()) {
        SCOPED_TRACE(panel->Name);
        std::vector<UiButton*> buttons;
        std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
            if (auto* b = o.Get<UiButton>()) buttons.push_back(b);
            for (SceneObject* child : o.Children()) collect(*child);
        };
        collect(*panel);
        if (buttons.empty()) continue;
        ++panelsWithButtons;
        const auto* element = panel->Get<UiElement>();
        ASSERT_TRUE(element);
        EXPECT_GT(element->Background.a, 0.5f);
        EXPECT_EQ(element->Rect.width, 1280.0f);
        EXPECT_EQ(element->Rect.height, 720.0f);
        std::set<char> keys;
        for (UiButton* button : buttons) {
            ASSERT_EQ(button->Key.size(), 1u) << button->Owner().Name << " declares no key in ads_hud.json";
            const char key = button->Key[0];
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(key)) || std::isdigit(static_cast<unsigned char>(key)));
            EXPECT_EQ(std::string("WASD").find(key), std::string::npos) << button->Owner().Name;
            EXPECT_TRUE(keys.insert(key).second) << button->Owner().Name << " shares " << key;
        }
    }
    EXPECT_EQ(panelsWithButtons, 3);  // the question, the full-screen ad and the cross-promotion
}

// The video's reward as the wiring hands it to the ad layer: paid by the active scene's own controller when that one
// waits for it, dropped on a cancel, and nothing in a scene that offers no video.
TEST(AdRewards, TheActiveScenesControllerIsPaidOnceOrLetGo) {
    const struct {
        const char* scene;
        bool menu;  ///< the scene's controller: the main menu, else the play scene's
        bool pending;
        bool watched;
        float paid;
        bool pendingAfter;
    } cases[] = {
        {"Home", true, true, true, 100, false},       {"Home", true, true, false, 0, false},
        {"GamePlay", false, true, true, 1000, false}, {"GamePlay", false, true, false, 0, false},
        {"GamePlay", false, false, true, 0, false},   {"Showroom", true, true, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.pending ? " pending" : "") + (c.watched ? " watched" : " cancelled"));
        AdLayerWorld world;
        AdController& ads = world.Start();
        world.engine.RegisterScene(c.scene, [&c](Scene& scene) {
            scene.Create("Wallet").Add<PlayerWallet>();
            if (c.menu)
                scene.Create("Menu").Add<MenuHandler>();
            else
                scene.Create("GameManager").Add<GameManager>();
        });
        world.engine.LoadSceneNow(c.scene);
        Scene& scene = world.engine.ActiveScene();
        bool& pending = c.menu ? scene.FindComponent<MenuHandler>()->RewardCoinsMenu
                               : scene.FindComponent<GameManager>()->RewardCoinsGameplay;
        pending = c.pending;
        const float before = PlayerWallet::Instance->Balance;
        if (c.watched)
            ads.RewardUser();
        else
            ads.DontRewardUser();
        EXPECT_EQ(PlayerWallet::Instance->Balance - before, c.paid);
        EXPECT_EQ(pending, c.pendingAfter);
    }
}

TEST(AdServices, TheRemoteConfigServerComesFromTheCommandLineOrTheStore) {
    std::string error;
    auto options = CommandLine::Parse({"--headless", "--remote-config", "http://127.0.0.1:8016"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->RemoteConfig, "http://127.0.0.1:8016");

    const struct {
        std::optional<std::string> commandLine;
        std::string stored;
        std::string provider;
        bool refused;
    } cases[] = {
        {std::nullopt, "", "the file", false},
        {"http://127.0.0.1:8016", "", "the OFREP server at http://127.0.0.1:8016", false},
        {std::nullopt, "http://localhost:9/flags/", "the OFREP server at http://localhost:9/flags", false},
        {"ftp://127.0.0.1/", "", "the file", true},
        {"ftp://player:do-not-print@127.0.0.1/", "", "the file", true},  // refused, and its password never shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine.value_or(c.stored));
        Engine engine(QuietOptions());
        engine.Prefs().SetString("RemoteConfigUrl", c.stored);
        engine.Prefs().SetString("RemoteConfigApiKey", "do-not-print");
        ConfigureAdServices(engine, c.commandLine);
        const std::string provider = engine.Service<RemoteConfig>().Provider().Describe();
        EXPECT_TRUE(provider.starts_with(c.provider)) << provider;
        bool refused = false;
        for (const auto& line : engine.Logger().Captured()) {
            refused |=
                line.level == LogLevel::Error && line.text.find("is not an http or https address") != std::string::npos;
            EXPECT_EQ(line.text.find("do-not-print"), std::string::npos);
        }
        EXPECT_EQ(refused, c.refused);
    }
}

// The check's addresses: the command line's, else the store's list, else none configured (the shipped list asks).
TEST(AdServices, TheConnectivityCheckAsksTheAddressesTheCommandLineOrTheStoreName) {
    const struct {
        const char* what;
        std::vector<std::string> commandLine;
        std::string stored;
        std::vector<std::string> configured;
        std::vector<std::string> errors;
    } cases[] = {
        {"nothing named", {}, "", {}, {}},
        {"the command line over the store",
         {"http://127.0.0.1:8080/", "http://localhost:9/up"},
         R"(["http://127.0.0.1:7/"])",
         {"http://127.0.0.1:8080/", "http://localhost:9/up"},
         {}},
        {"the store's list",
         {},
         R"(["http://127.0.0.1:7/", "http://[::1]:7/"])",
         {"http://127.0.0.1:7/", "http://[::1]:7/"},
         {}},
        {"an address of the list that cannot be asked",
         {},
         R"(["ftp://127.0.0.1/", "http://127.0.0.1:7/"])",
         {"http://127.0.0.1:7/"},
         {"The connectivity check's address \"ftp://127.0.0.1/\" is not an http or https address: left out"}},
        {"a store value that is not JSON",
         {},
         "http://127.0.0.1:7/",
         {},
         {"ConnectivityCheckUrls is not valid JSON (line 1, column 1): the connectivity check asks the addresses "
          "shipped with the game"}},
        {"a store value that is no list",
         {},
         R"({"url": "http://127.0.0.1:7/"})",
         {},
         {"ConnectivityCheckUrls is no list of addresses: the connectivity check asks the addresses shipped with the "
          "game"}},
        {"nothing usable",
         {"file:///etc/hosts"},
         "",
         {},
         {"The connectivity check's address \"file:///etc/hosts\" is not an http or https address: left out",
          "No connectivity check address can be used: the check asks the addresses shipped with the game"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine(QuietOptions());
        engine.Prefs().SetString("ConnectivityCheckUrls", c.stored);
        ConfigureConnectivityCheck(engine, c.commandLine);
        EXPECT_EQ(WebsiteSettings::Configured, c.configured);
        std::vector<std::string> errors;
        for (const auto& line : engine.Logger().Captured())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        EXPECT_EQ(errors, c.errors);
        WebsiteSettings::Configured.clear();
    }
}

}  // namespace carlot::testing
