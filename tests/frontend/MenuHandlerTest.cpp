#include <gtest/gtest.h>

#include <optional>

#include "economy/PlayerWallet.h"
#include "frontend/MenuHandler.h"
#include "platform/core/WebOpener.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "tests/frontend/FrontEndFixture.h"

namespace carlot::testing {

namespace {

// Dereferences without a check, so a scene that has a menu must already be loaded.
MenuHandler& Menu(GameRun& run) {
    return *run.engine.ActiveScene().FindComponent<MenuHandler>();
}

}  // namespace

TEST(MainMenu, ShowsTheStoredCashAndANewPlayersFirst) {
    // With nothing stored, a new player's 5000 is shown. The last case fixes the form of large
    // amounts: ten million appears with an exponent.
    const struct {
        std::optional<float> stored;
        const char* shown;
    } cases[] = {{std::nullopt, "5000"}, {12.5f, "12.5"}, {1e7f, "1E+07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        GameRun run;
        // Stored before the scene is built, so the menu finds it when it starts.
        if (c.stored) run.engine.Prefs().SetFloat(PlayerWallet::BALANCE_KEY, *c.stored);
        run.StartAt("Home");
        EXPECT_EQ(Menu(run).Currency->Text, c.shown);
    }
}

TEST(MainMenu, AVideoRewardAddsAHundredAndTheCashShowsItAtOnce) {
    GameRun run;
    run.StartAt("Home");
    EXPECT_TRUE(run.On("WatchVideoBtn")) << "the video is offered with the game's ads";
    MenuHandler& menu = Menu(run);
    // Marks the reward as pending, as the code under test expects; paying it out must clear the
    // flag, so one video cannot pay twice. 5000 + 100 gives 5100 on screen and in the preferences
    // alike.
    menu.RewardCoinsMenu = true;
    menu.GiveCoinsAfterAdSuccessful();
    EXPECT_FALSE(menu.RewardCoinsMenu);
    EXPECT_EQ(menu.Currency->Text, "5100");
    EXPECT_EQ(run.engine.Prefs().GetFloat(PlayerWallet::BALANCE_KEY), 5100.0f);
}

// The settings' panel is the window's one settings panel, whose closing calls SettingsNOButton (its control modes
// and volume: tests/desktop/MenuSettingsTest.cpp); the exit confirmation is the menu's own, Esc pressing its Stay.
TEST(MainMenu, SettingsAndExitOpenOverTheMenuAndCloseBackToIt) {
    GameRun run;
    run.StartAt("Home");
    ASSERT_TRUE(run.Click("SettingsBtn"));
    EXPECT_TRUE(run.On("Options"));
    EXPECT_FALSE(run.On("MainMenu"));
    Menu(run).SettingsNOButton();
    EXPECT_FALSE(run.On("Options"));
    EXPECT_TRUE(run.On("MainMenu"));

    ASSERT_TRUE(run.Click("ExitBtn"));
    EXPECT_TRUE(run.On("QUit"));
    EXPECT_FALSE(run.On("MainMenu"));
    // The Stay button names the panel it closes, which is what ties Esc to it.
    EXPECT_EQ(run.Find("QuitNoBtn")->Get<UiButton>()->Closes.Get(), run.Find("QUit"));
    ASSERT_TRUE(run.Click("QuitNoBtn"));
    EXPECT_FALSE(run.On("QUit"));
    EXPECT_TRUE(run.On("MainMenu"));
    // Opened a second time, because Stay has just closed the confirmation that holds the Yes
    // button.
    ASSERT_TRUE(run.Click("ExitBtn"));
    ASSERT_TRUE(run.Click("QuitYesBtn"));
    EXPECT_TRUE(run.engine.QuitRequested());
}

// As the game ships no page is configured: Privacy shows the game's own notice over the menu, and More games and
// Rate us are not offered. A configured page is opened instead, and nothing but a web address ever opens.
TEST(MainMenu, PrivacyShowsTheGamesNoticeUntilAPageIsConfiguredAndNothingElseOpens) {
    GameRun run;
    run.StartAt("Home");
    std::vector<std::string> launched;
    run.engine.Service<WebOpener>().SetLauncher([&](const std::string& address) {
        launched.push_back(address);
        return std::string();
    });
    EXPECT_FALSE(run.On("MoreGamesBtn"));
    EXPECT_FALSE(run.On("RateUSBtn"));
    EXPECT_TRUE(run.On("PrivacyPolicyBtn"));

    ASSERT_TRUE(run.Click("PrivacyPolicyBtn"));
    EXPECT_TRUE(run.On("PrivacyNotice"));
    EXPECT_FALSE(run.On("MainMenu"));
    const std::string notice = run.Find("PrivacyNoticeText")->Get<UiText>()->Text;
    for (const char* says : {"What the game counts", "analytics-outbox.db", "Settings, Display, Privacy"})
        EXPECT_NE(notice.find(says), std::string::npos) << says;
    EXPECT_EQ(run.Find("PrivacyNoticeCloseBtn")->Get<UiButton>()->Closes.Get(), run.Find("PrivacyNotice"));
    ASSERT_TRUE(run.Click("PrivacyNoticeCloseBtn"));
    EXPECT_FALSE(run.On("PrivacyNotice"));
    EXPECT_TRUE(run.On("MainMenu"));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{});

    MenuHandler& menu = Menu(run);
    menu.PrivacyPolicyAddress = "https://carlot.example/privacy";
    menu.RateUSAddress = "https://carlot.example/store";
    menu.PrivacyPolicy();
    menu.RateUS();
    EXPECT_FALSE(run.On("PrivacyNotice"));
    EXPECT_EQ(launched, (std::vector<std::string>{"https://carlot.example/privacy", "https://carlot.example/store"}));

    run.engine.Logger().TakeCaptured();
    menu.Link("file:///etc/passwd");
    EXPECT_EQ(launched.size(), 2u);
    EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{"the web address \"file:///etc/passwd\" is not opened: only "
                                                         "http:// and https:// addresses are opened"});
}

}  // namespace carlot::testing
