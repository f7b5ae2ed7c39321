#include <gtest/gtest.h>

#include "app/WindowGameSide.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiButton.h"
#include "tests/frontend/FrontEndFixture.h"

// What the window asks of the game, asked on the game's real scenes: the buttons its keys press and the one that
// opens its settings are found in the layouts as they are, and the pause hint's scene is the play scene.
namespace carlot::testing {

namespace {

TEST(WindowGameSide, FindsTheButtonsTheWindowsKeysPressInTheGamesScenes) {
    const struct {
        const char* scene;
        const char* button;
        bool pauses, resumes, recovers, opensSettings;
    } cases[] = {
        {"GamePlay", "PauseBtn", true, false, false, false},
        {"GamePlay", "ResumeBtn", false, true, false, false},
        {"GamePlay", "RecoverCarBtn", false, false, true, false},
        {"GamePlay", "SettingsBtn", false, false, false, true},
        {"GamePlay", "HomeBtn", false, false, false, false},
        {"Home", "SettingsBtn", false, false, false, true},
        {"Home", "PlayBtn", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        GameRun run;
        run.engine.Prefs().SetInt("FirstVisit", 2);
        run.StartAt(c.scene);
        SceneObject* object = run.Find(c.button);
        ASSERT_NE(object, nullptr);
        const auto* button = object->Get<UiButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(WindowGameSide::Pauses(*button), c.pauses);
        EXPECT_EQ(WindowGameSide::Resumes(*button), c.resumes);
        EXPECT_EQ(WindowGameSide::RecoversCar(*button), c.recovers);
        EXPECT_EQ(WindowGameSide::OpensSettings(*button), c.opensSettings);
        EXPECT_EQ(WindowGameSide::HasPauseMenu(run.engine.ActiveScene()), std::string(c.scene) == "GamePlay");
    }
}

}  // namespace

}  // namespace carlot::testing
