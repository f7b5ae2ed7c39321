#include <gtest/gtest.h>

#include <optional>

#include "economy/PlayerWallet.h"
#include "frontend/MenuHandler.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/WebOpener.h"
#include "platform/store/PreferencesStore.h"
#include "platform/vehicles/VehicleSettings.h"
#include "tests/frontend/FrontEndFixture.h"

namespace carlot::testing {

namespace {

MenuHandler& Menu(GameRun& run) {
    return *run.engine.ActiveScene().FindComponent<MenuHandler>();
}

std::vector<bool> Marks(GameRun& run) {
    return {run.On("TouchButtonsMark"), run.On("TiltMark"), run.On("WheelMark")};
}

}  // namespace

TEST(MainMenu, ShowsTheStoredCashAndANewPlayersFirst) {
    const struct {
        std::optional<float> stored;
        const char* shown;
    } cases[] = {{std::nullopt, "5000"}, {12.5f, "12.5"}, {1e7f, "1E+07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        GameRun run;
        if (c.stored) run.engine.Prefs().SetFloat(PlayerWallet::BALANCE_KEY, *c.stored);
        run.StartAt("Home");
        EXPECT_EQ(Menu(run).Currency->Text, c.shown);
    }
}

TEST(MainMenu, AVideoRewardAddsAHundredAndTheCashShowsItAtOnce) {
    GameRun run;
    run.StartAt("Home");
    EXPECT_FALSE(run.On("WatchVideoBtn")) << "no video to offer while the game has no ads";
    MenuHandler& menu = Menu(run);
    menu.RewardCoinsMenu = true;
    menu.GiveCoinsAfterAdSuccessful();
    EXPECT_FALSE(menu.RewardCoinsMenu);
    EXPECT_EQ(menu.Currency->Text, "5100");
    EXPECT_EQ(run.engine.Prefs().GetFloat(PlayerWallet::BALANCE_KEY), 5100.0f);
}

TEST(MainMenu, SettingsAndExitOpenOverTheMenuAndCloseBackToIt) {
    const struct {
        const char* open;
        const char* panel;
        const char* close;
    } cases[] = {{"SettingsBtn", "Options", "OptionsBackBtn"}, {"ExitBtn", "QUit", "QuitNoBtn"}};
    GameRun run;
    run.StartAt("Home");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(run.Click(c.open));
        EXPECT_TRUE(run.On(c.panel));
        EXPECT_FALSE(run.On("MainMenu"));
        // Esc closes the panel with the same button.
        EXPECT_EQ(run.Find(c.close)->Get<UiButton>()->Closes.Get(), run.Find(c.panel));
        ASSERT_TRUE(run.Click(c.close));
        EXPECT_FALSE(run.On(c.panel));
        EXPECT_TRUE(run.On("MainMenu"));
    }
    ASSERT_TRUE(run.Click("ExitBtn"));
    ASSERT_TRUE(run.Click("QuitYesBtn"));
    EXPECT_TRUE(run.engine.QuitRequested());
}

TEST(MainMenu, ControlModeTwoMarksOnlyTheThirdButtonAndOutlivesARestart) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    {
        GameRun run(folder.Path());
        run.StartAt("Home");
        EXPECT_EQ(Marks(run), (std::vector<bool>{true, false, false})) << "touch buttons until the player chooses";
        ASSERT_TRUE(run.Click("SettingsBtn"));
        ASSERT_TRUE(run.Click("WheelBtn"));
        EXPECT_EQ(Marks(run), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(run.engine.Service<VehicleSettings>().ControlMode, VehicleControlMode::Wheel);
    }
    GameRun again(folder.Path());
    EXPECT_EQ(again.engine.Service<VehicleSettings>().ControlMode, VehicleControlMode::Buttons);
    again.StartAt("Home");
    EXPECT_EQ(Marks(again), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(again.engine.Service<VehicleSettings>().ControlMode, VehicleControlMode::Wheel);
}

TEST(MainMenu, TheVolumeSliderSetsTheMasterVolume) {
    GameRun run;
    run.StartAt("Home");
    ASSERT_TRUE(run.Click("SettingsBtn"));
    Menu(run).VolumeSlider->SetValue(0.25f);
    EXPECT_EQ(run.engine.Service<AudioMixer>().Volume(), 0.25f);
}

TEST(MainMenu, TheWebPagesOpenTheirOwnAddressesAndNothingElseOpens) {
    GameRun run;
    run.StartAt("Home");
    std::vector<std::string> launched;
    run.engine.Service<WebOpener>().SetLauncher([&](const std::string& address) {
        launched.push_back(address);
        return std::string();
    });
    MenuHandler& menu = Menu(run);
    for (const char* button : {"PrivacyPolicyBtn", "MoreGamesBtn", "RateUSBtn"}) ASSERT_TRUE(run.Click(button));
    EXPECT_EQ(launched,
              (std::vector<std::string>{menu.PrivacyPolicyAddress, menu.MoreGamesAddress, menu.RateUSAddress}));
    for (const auto& address : launched) EXPECT_TRUE(address.starts_with("https://")) << address;

    run.engine.Logger().TakeCaptured();
    menu.Link("file:///etc/passwd");
    EXPECT_EQ(launched.size(), 3u);
    EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{"the web address \"file:///etc/passwd\" is not opened: only "
                                                         "http:// and https:// addresses are opened"});
}

}  // namespace carlot::testing
