#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "app/SceneRegistry.h"
#include "frontend/AudioManager.h"
#include "frontend/MenuHandler.h"
#include "frontend/SplashLogoScenee.h"
#include "platform/store/PreferencesStore.h"
#include "tests/frontend/FrontEndFixture.h"
#include "tests/platform/EmptyReferences.h"
#include "tests/platform/LoopbackServer.h"
#include "viewers/ShowroomHandler.h"
#include "world/GameManager.h"

namespace carlot::testing {

namespace {

// Frames of 1/60 s until game time has reached `seconds` since the run began.
void RunUntil(Engine& engine, double seconds) {
    while (engine.Clock().Time + 1e-6 < seconds) engine.Frame(1.0f / 60);
}

}  // namespace

TEST(SceneFlow, EveryFrontEndSceneBuildsWithoutAComplaint) {
    for (const char* scene : {"Logo", "Splash", "Home", "Showroom"}) {
        SCOPED_TRACE(scene);
        GameRun run;
        run.StartAt(scene);
        run.engine.Frame(1.0f / 60);
        EXPECT_EQ(run.SceneName(), scene);
        EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{});
        // The menu's volume slider and control-mode buttons are the window's settings panel's.
        if (auto* menu = run.engine.ActiveScene().FindComponent<MenuHandler>()) {
            EXPECT_EQ(EmptyReferences(*menu), (std::vector<std::string>{"Buttons", "VolumeSlider"}));
        }
        if (auto* showroom = run.engine.ActiveScene().FindComponent<ShowroomHandler>()) {
            EXPECT_EQ(EmptyReferences(*showroom), std::vector<std::string>{});
            EXPECT_EQ(showroom->Cars.size(), showroom->Captions.size());
            EXPECT_GE(showroom->Cars.size(), 24u);
        }
    }
}

TEST(SceneFlow, TheMainMenuComesFifteenSecondsAfterTheStart) {
    GameRun run;
    ASSERT_EQ(DefaultSceneName(), "Logo");
    run.StartAt(DefaultSceneName());
    RunUntil(run.engine, 8.95);
    EXPECT_EQ(run.SceneName(), "Logo");
    RunUntil(run.engine, 9.1);
    EXPECT_EQ(run.SceneName(), "Splash");
    RunUntil(run.engine, 14.95);
    EXPECT_EQ(run.SceneName(), "Splash");
    RunUntil(run.engine, 15.1);
    EXPECT_EQ(run.SceneName(), "Home");
    EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{});
}

TEST(SceneFlow, APlayerWhoAskedForItGoesStraightToTheMainMenu) {
    GameRun run;
    run.engine.Prefs().SetInt(SplashLogoScenee::SKIP_INTRO_KEY, 1);
    run.StartAt("Logo");
    EXPECT_EQ(run.SceneName(), "Home");
}

TEST(SceneFlow, TheSplashArrivesAtTheMenuEvenWhenTheGameWasLeftPaused) {
    GameRun run;
    run.engine.Clock().TimeScale = 0;
    run.StartAt("Splash");
    EXPECT_EQ(run.engine.Clock().TimeScale, 1.0f);
    double start = run.engine.Clock().Time;
    RunUntil(run.engine, start + 5.9);
    EXPECT_EQ(run.SceneName(), "Splash");
    RunUntil(run.engine, start + 6.1);
    EXPECT_EQ(run.SceneName(), "Home");
}

// The pause panel's way home, and Play from there, which always starts at the office.
TEST(SceneFlow, FromThePauseMenuToTheMainMenuAndBackToTheOffice) {
    GameRun run;
    run.engine.Prefs().SetInt("FirstVisit", 2);
    GameManager::location = GameManager::CurrentLocation::JunkYard;
    run.StartAt("GamePlay");
    ASSERT_TRUE(run.Click("PauseBtn"));
    ASSERT_TRUE(run.Click("HomeBtn"));
    run.engine.Advance(4.9f);
    EXPECT_EQ(run.SceneName(), "GamePlay");
    run.engine.Advance(0.2f);
    ASSERT_EQ(run.SceneName(), "Home");
    EXPECT_EQ(run.engine.Clock().TimeScale, 1.0f) << "the menu runs the game at normal speed again";
    ASSERT_TRUE(AudioManager::Instance);
    EXPECT_EQ(AudioManager::Instance->MusicSource->Clip.Name, "menu");

    ASSERT_TRUE(run.Click("PlayBtn"));
    EXPECT_TRUE(run.On("/Screen/Loading"));
    EXPECT_EQ(GameManager::location, GameManager::CurrentLocation::Office);
    run.engine.Advance(4.9f);
    EXPECT_EQ(run.SceneName(), "Home");
    run.engine.Advance(0.2f);
    ASSERT_EQ(run.SceneName(), "GamePlay");
    GameManager& game = *GameManager::Instance;
    EXPECT_LT(Vec3::Distance(game.FPS_Character->Position(), game.FPS_Positons[0]->Position()), 0.05f);
    EXPECT_EQ(run.TakeErrors(), std::vector<std::string>{});
}

// A new player is asked about ads in the main menu, before Play, and the play scene's first visit asks nothing more.
TEST(SceneFlow, TheConsentQuestionComesInTheMainMenuBeforePlay) {
    AdConstants::ResetForTests();
    AdController::ResetForTests();
    GameRun run;
    run.StartAt("Logo");
    RunUntil(run.engine, 15.1);
    ASSERT_EQ(run.SceneName(), "Home");
    ASSERT_TRUE(PumpUntil(run.engine, [&] { return run.On("ConsentPanel"); }));
    ASSERT_TRUE(run.Click("ConsentAcceptBtn"));
    EXPECT_FALSE(run.On("ConsentPanel"));
    EXPECT_EQ(run.engine.Prefs().GetString("AdsConsent"), "accepted");
    ASSERT_TRUE(run.Click("PlayBtn"));
    RunUntil(run.engine, run.engine.Clock().Time + 5);
    ASSERT_EQ(run.SceneName(), "GamePlay");
    EXPECT_FALSE(run.On("ConsentPanel"));
    AdConstants::ResetForTests();
    AdController::ResetForTests();
}

}  // namespace carlot::testing
