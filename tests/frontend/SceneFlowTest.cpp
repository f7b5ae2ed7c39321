#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "app/SceneRegistry.h"
#include "economy/CarCatalogue.h"
#include "frontend/AudioManager.h"
#include "frontend/MenuHandler.h"
#include "frontend/SplashLogoScenee.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "platform/visuals/CarLook.h"
#include "platform/visuals/MeshRenderer.h"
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
            // These two are expected to be empty, so any other name in the result is a reference
            // the scene failed to fill.
            EXPECT_EQ(EmptyReferences(*menu), (std::vector<std::string>{"Buttons", "VolumeSlider"}));
        }
        if (auto* showroom = run.engine.ActiveScene().FindComponent<ShowroomHandler>()) {
            EXPECT_EQ(EmptyReferences(*showroom), std::vector<std::string>{});
            // Cars and captions are matched in number, so a car added without its caption fails
            // here.
            EXPECT_EQ(showroom->Cars.size(), showroom->Captions.size());
            EXPECT_GE(showroom->Cars.size(), 24u);
        }
    }
}

// The showroom draws each car in the body cars.json gives it, as the city does: the Kestrel Coupe RS is a sports car
// 4.45 m long, not the one body every car shared.
TEST(SceneFlow, TheShowroomDrawsEachCarInItsOwnBody) {
    GameRun run;
    run.StartAt("Showroom");
    run.engine.Frame(1.0f / 60);
    const CarCatalogue catalogue = CarCatalogue::LoadFile(CARLOT_TEST_ASSETS_DIR "/cars.json", run.engine.Logger());
    auto* showroom = run.engine.ActiveScene().FindComponent<ShowroomHandler>();
    ASSERT_NE(showroom, nullptr);
    ASSERT_EQ(showroom->Cars.size(), catalogue.Cars().size());
    for (std::size_t i = 0; i < catalogue.Cars().size(); ++i) {
        const auto& entry = catalogue.Cars()[i];
        SCOPED_TRACE(entry.id);
        const SceneObject* car = showroom->Cars[i].Get();
        ASSERT_NE(car, nullptr);
        const auto* look = car->Get<CarLook>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->Kind, entry.look.Kind);
        EXPECT_FLOAT_EQ(look->Length, entry.look.Length);
        EXPECT_FLOAT_EQ(look->Height, entry.look.Height);
        EXPECT_FLOAT_EQ(car->Get<MeshRenderer>()->Size.z, entry.look.Length);
    }
    const auto* coupe = catalogue.Find("Car14");
    ASSERT_NE(coupe, nullptr);
    EXPECT_EQ(coupe->look.Kind, "sports");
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
    // Must be set before the scene starts; the single frame StartAt runs is then enough to reach
    // the menu.
    run.engine.Prefs().SetInt(SplashLogoScenee::SKIP_INTRO_KEY, 1);
    run.StartAt("Logo");
    EXPECT_EQ(run.SceneName(), "Home");
}

TEST(SceneFlow, TheSplashArrivesAtTheMenuEvenWhenTheGameWasLeftPaused) {
    GameRun run;
    run.engine.Clock().TimeScale = 0;
    run.StartAt("Splash");
    // RunUntil waits for game time, which stands still at a scale of 0, so the splash must restore
    // the scale for the rest of the test to get anywhere.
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
    // Starts away from the office, so that finding Office after Play shows the button changed it.
    GameManager::location = GameManager::CurrentLocation::JunkYard;
    run.StartAt("GamePlay");
    ASSERT_TRUE(run.Click("PauseBtn"));
    ASSERT_TRUE(run.Click("HomeBtn"));
    // The change takes about 5 s: not yet at 4.9, done by 5.1.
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
    // The player must stand at the first start position, to within 0.05, not merely have the
    // location set.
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
    const std::string asked = run.Find("ConsentText")->Get<UiText>()->Text;
    ASSERT_TRUE(run.Click("ConsentAcceptBtn"));
    EXPECT_FALSE(run.On("ConsentPanel"));
    EXPECT_EQ(run.engine.Prefs().GetString("AdsConsent"), "accepted");
    ASSERT_TRUE(run.Click("PlayBtn"));
    RunUntil(run.engine, run.engine.Clock().Time + 5);
    ASSERT_EQ(run.SceneName(), "GamePlay");
    EXPECT_FALSE(run.On("ConsentPanel"));
    // The play scene keeps the same question for a player who reaches it unasked: both say the same.
    EXPECT_EQ(run.Find("ConsentText")->Get<UiText>()->Text, asked);
    AdConstants::ResetForTests();
    AdController::ResetForTests();
}

}  // namespace carlot::testing
