#include <gtest/gtest.h>

#include <utility>

#include "app/WindowGameSide.h"
#include "desktop/DesktopSettings.h"
#include "platform/audio/AudioMixer.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiSlider.h"
#include "platform/vehicles/VehicleSettings.h"
#include "tests/frontend/FrontEndFixture.h"

// The settings panel's side of the game, on the game's real scenes: what the panel shows and what its choices do
// with the main menu up and without it. The panel's drawing reads these settings and hands its choices to them.
namespace carlot::testing {

namespace {

// The game's keys, as the entry point hands them to the window.
const GameSettingKeys& GameKeys() {
    static const GameSettingKeys keys{WindowGameSide::GuideKey(), WindowGameSide::ControlModeKey(),
                                      WindowGameSide::SkipIntroKey()};
    return keys;
}

DesktopSettings Panel(GameRun& run) {
    return DesktopSettings::Load(run.engine.Prefs(), GameKeys(), run.engine.Logger());
}

// The panel's choice of a control mode, handed to the game as the window hands it.
void Choose(DesktopSettings& panel, GameRun& run, int mode) {
    panel.ChooseControlMode(
        mode, [&](int chosen) { WindowGameSide::ChooseControlMode(run.engine, chosen); }, run.engine.Prefs(),
        GameKeys(), run.engine.Logger());
}

std::vector<bool> Marks(const DesktopSettings& panel) {
    return {panel.ControlMarked(0), panel.ControlMarked(1), panel.ControlMarked(2)};
}

VehicleControlMode KitMode(GameRun& run) {
    return run.engine.Service<VehicleSettings>().ControlMode;
}

}  // namespace

TEST(MenuSettings, OpenedFromTheMainMenuThePanelStandsForTheMenusOwnAndGivesItBack) {
    GameRun run;
    run.StartAt("Home");
    ASSERT_TRUE(run.Click("SettingsBtn"));
    EXPECT_TRUE(run.On("Options"));
    EXPECT_FALSE(run.On("MainMenu"));
    WindowGameSide::SettingsClosed(run.engine);
    EXPECT_FALSE(run.On("Options"));
    EXPECT_TRUE(run.On("MainMenu"));

    run.engine.Prefs().SetInt("FirstVisit", 2);
    run.StartAt("GamePlay");
    WindowGameSide::SettingsClosed(run.engine);  // no menu: nothing to give back
    EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{});
}

// Chosen in the panel over the main menu (through the menu's own operation) or over play (kept for the menu): the
// mark is on that mode alone, and the mode and its mark outlive a restart.
TEST(MenuSettings, AControlModeChosenInThePanelMarksOnlyItsButtonAndOutlivesARestart) {
    const struct {
        const char* scene;
        int mode;
        std::vector<bool> marks;
        VehicleControlMode kit;
    } cases[] = {{"Home", 2, {false, false, true}, VehicleControlMode::Wheel},
                 {"GamePlay", 1, {false, true, false}, VehicleControlMode::Tilt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        TempFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        {
            GameRun run(folder.Path());
            run.engine.Prefs().SetInt("FirstVisit", 2);
            run.StartAt(c.scene);
            if (run.SceneName() == "Home") {
                ASSERT_TRUE(run.Click("SettingsBtn"));
            }
            DesktopSettings panel = Panel(run);
            EXPECT_EQ(Marks(panel), (std::vector<bool>{true, false, false})) << "touch buttons until one is chosen";
            Choose(panel, run, c.mode);
            EXPECT_EQ(Marks(panel), c.marks);
            if (run.SceneName() == "Home") {
                EXPECT_EQ(KitMode(run), c.kit) << "the menu applied it at once";
            }
            EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{});
        }
        GameRun again(folder.Path());
        again.StartAt("Home");
        EXPECT_EQ(KitMode(again), c.kit);
        EXPECT_EQ(Marks(Panel(again)), c.marks);
        EXPECT_EQ(again.engine.Prefs().GetInt("Controls", -1), c.mode);
    }
}

// As in the menu, a stored mode the driving kit does not have marks nothing and leaves the kit as it is; the panel
// never stores one.
TEST(MenuSettings, AModeTheKitDoesNotHaveIsNeitherMarkedNorTaken) {
    GameRun run;
    run.engine.Prefs().SetInt("Controls", 7);
    run.StartAt("Home");
    DesktopSettings panel = Panel(run);
    EXPECT_EQ(Marks(panel), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(KitMode(run), VehicleControlMode::Buttons);

    run.engine.Logger().TakeCaptured();
    Choose(panel, run, 3);
    EXPECT_EQ(run.engine.Prefs().GetInt("Controls", -1), 7);
    auto lines = run.engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              "there is no control mode 3 (0 touch buttons, 1 tilt, 2 steering wheel): the mode stays 7");
}

// One master volume: what the panel over the main menu sets is what plays, through play and back to the menu (whose
// building leaves it alone), and what the panel shows; the pause panel's own slider moves that same value.
TEST(MenuSettings, TheVolumeSetInTheMenuIsTheOneThePanelShows) {
    GameRun run;
    run.engine.Prefs().SetInt("FirstVisit", 2);
    run.StartAt("Home");
    AudioMixer& mixer = run.engine.Service<AudioMixer>();
    ASSERT_TRUE(run.Click("SettingsBtn"));
    DesktopSettings panel = Panel(run);
    panel.TakeGameSide(run.engine.Prefs(), GameKeys(), mixer);
    EXPECT_EQ(panel.MasterVolume, 1.0f);
    panel.MasterVolume = 0.25f;
    panel.ApplyTo(mixer);
    EXPECT_EQ(mixer.Volume(), 0.25f);
    WindowGameSide::SettingsClosed(run.engine);

    ASSERT_TRUE(run.Click("PlayBtn"));
    run.engine.Advance(5.1f);
    ASSERT_EQ(run.SceneName(), "GamePlay");
    DesktopSettings shown;
    shown.TakeGameSide(run.engine.Prefs(), GameKeys(), mixer);
    EXPECT_EQ(shown.MasterVolume, 0.25f);

    auto* pauseSlider = run.Find("VolumeSlider")->Get<UiSlider>();
    ASSERT_NE(pauseSlider, nullptr);
    pauseSlider->SetValue(0.6f);
    shown.TakeGameSide(run.engine.Prefs(), GameKeys(), mixer);
    EXPECT_EQ(shown.MasterVolume, 0.6f);

    run.StartAt("Home");
    EXPECT_EQ(mixer.Volume(), 0.6f);
    shown.TakeGameSide(run.engine.Prefs(), GameKeys(), mixer);
    EXPECT_EQ(shown.MasterVolume, 0.6f);
}

// Off at first; switched on in the panel, the next start goes straight to the main menu; off again, the logo comes
// first again. Only the 1 the logo scene skips for reads as on.
TEST(MenuSettings, TheStraightToTheMainMenuSwitchDecidesTheNextStart) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    bool first = true;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        {
            GameRun run(folder.Path());
            run.StartAt("Home");
            DesktopSettings panel = Panel(run);
            if (std::exchange(first, false)) {
                EXPECT_FALSE(panel.SkipIntro);
            }
            panel.SkipIntro = on;
            panel.Save(run.engine.Prefs(), GameKeys());
        }
        GameRun again(folder.Path());
        again.StartAt("Logo");
        EXPECT_EQ(again.SceneName(), on ? "Home" : "Logo");
        EXPECT_EQ(Panel(again).SkipIntro, on);
    }
    GameRun odd;
    odd.engine.Prefs().SetInt("SkipIntroScenes", 2);
    EXPECT_FALSE(Panel(odd).SkipIntro);
    odd.StartAt("Logo");
    EXPECT_EQ(odd.SceneName(), "Logo");
}

}  // namespace carlot::testing
