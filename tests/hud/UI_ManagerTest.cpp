#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/GamePlayScene.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Notices.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInputField.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

namespace {

// The search is in the scene active at the time of the call, so a button is looked up afresh for
// each press.
UiButton& Button(PlayScene& play, const char* name) {
    SceneObject* object = play.ActiveScene().Find(name);
    EXPECT_TRUE(object && object->Get<UiButton>()) << name;
    return *object->Get<UiButton>();
}

// A countdown shows and hides this parent of the text, not the text itself, which is why the last
// text can still be read once the box is off.
SceneObject& TimerBox(PlayScene& play) {
    return *play.Hud().timerText->Owner().Parent();
}

}  // namespace

TEST(UI_Manager, TheTimerShowsMinutesAndSeconds) {
    // Fractions of a second are dropped, not rounded: 59.99 shows 00:59. Minutes grow past two
    // digits, so 6000 / 60 gives 100:00. For -5 the minutes round down to -1 while the seconds
    // keep the remainder -5, hence -01:-05. A value that is not a number shows as zero.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {75.5f, "01:15"},  {600, "10:00"},  {6000, "100:00"}, {30, "00:30"},
        {59.99f, "00:59"}, {0.4f, "00:00"}, {-5, "-01:-05"},  {std::nanf(""), "00:00"},
    };
    PlayScene play;
    play.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        play.Hud().UpdateTimerDisplay(c.seconds);
        EXPECT_EQ(TextIn(play.Hud().timerText), c.shown);
    }
    // A duration from the console beyond what the minutes can count stops at the largest count, never wraps.
    for (float huge : {1e12f, std::numeric_limits<float>::infinity()}) {
        play.Hud().UpdateTimerDisplay(huge);
        // 2147483647 is the largest 32-bit signed integer. Searching backwards from position 0
        // finds the text only at the very start, so this is a prefix check and the seconds after
        // the colon are left open.
        EXPECT_EQ(TextIn(play.Hud().timerText).rfind("2147483647:", 0), 0u) << TextIn(play.Hud().timerText);
    }
}

TEST(UI_Manager, OneCountdownAtATime) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    UI_Manager& hud = play.Hud();
    EXPECT_FALSE(TimerBox(play).ActiveSelf());

    hud.StartCustomTimer(30);
    EXPECT_TRUE(TimerBox(play).ActiveSelf());
    EXPECT_EQ(TextIn(hud.timerText), "00:30");
    play.engine.Advance(1);
    EXPECT_EQ(TextIn(hud.timerText), "00:29");
    // Were the second call to restart the countdown, the text would be back at 00:30.
    hud.StartCustomTimer(30);  // ignored: the first countdown goes on
    EXPECT_EQ(TextIn(hud.timerText), "00:29");

    // With the earlier second this makes 29 of 30, so one second is left and the countdown must
    // still be running. The next step goes a little beyond the end, to 30.1, so that it does not
    // hang on float rounding.
    play.engine.Advance(28);
    EXPECT_EQ(TextIn(hud.timerText), "00:01");
    EXPECT_TRUE(hud.isTimerRunning);
    play.engine.Advance(1.1f);
    EXPECT_EQ(TextIn(hud.timerText), "00:00");
    EXPECT_FALSE(TimerBox(play).ActiveSelf());
    EXPECT_FALSE(hud.isTimerRunning);
}

TEST(UI_Manager, ACountdownOfNothingEndsAtOnce) {
    for (float duration : {0.0f, -5.0f}) {
        SCOPED_TRACE(duration);
        PlayScene play;
        play.MarkVisited();
        play.Start();
        play.Hud().StartCustomTimer(duration);
        // The text is 00:00 for the negative duration too, not the -01:-05 that UpdateTimerDisplay
        // gives for -5.
        EXPECT_EQ(TextIn(play.Hud().timerText), "00:00");
        EXPECT_FALSE(TimerBox(play).ActiveSelf());
        EXPECT_FALSE(play.Hud().isTimerRunning);
    }
}

TEST(UI_Manager, ACountdownStandsStillWhilePaused) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    play.Hud().StartCustomTimer(30);
    Button(play, "PauseBtn").Click();
    // The ten seconds spent paused must not be made up later: one second after resuming, the text
    // is 00:29 and not 00:19.
    play.engine.Advance(10);
    EXPECT_EQ(TextIn(play.Hud().timerText), "00:30");
    Button(play, "ResumeBtn").Click();
    play.engine.Advance(1);
    EXPECT_EQ(TextIn(play.Hud().timerText), "00:29");
}

TEST(UI_Manager, PauseStopsGameTimeAndResumeStartsIt) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    UI_Manager& hud = play.Hud();

    ASSERT_TRUE(Button(play, "PauseBtn").Click());
    EXPECT_TRUE(On(hud.PausePanel));
    EXPECT_EQ(play.engine.Clock().TimeScale, 0.0f);
    double before = play.engine.Clock().Time;
    play.engine.Advance(2);
    // Exact equality is right here, since with a time scale of zero nothing at all is added to the
    // game time.
    EXPECT_EQ(play.engine.Clock().Time, before);

    ASSERT_TRUE(Button(play, "ResumeBtn").Click());
    EXPECT_FALSE(On(hud.PausePanel));
    EXPECT_EQ(play.engine.Clock().TimeScale, 1.0f);

    hud.Resume();  // without a pause first: the same end state
    EXPECT_FALSE(On(hud.PausePanel));
    EXPECT_EQ(play.engine.Clock().TimeScale, 1.0f);
}

TEST(UI_Manager, HomeFromThePauseMenuReachesTheMainMenuAfterFiveSeconds) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    Button(play, "PauseBtn").Click();
    ASSERT_TRUE(Button(play, "HomeBtn").Click());
    EXPECT_TRUE(On(play.Hud().LoadingPanel));
    // 4.9 and then 0.2 seconds put the checks on either side of the five-second wait. The game is
    // still paused, with a time scale of zero, so this wait cannot be counted in game time or it
    // would never end.
    play.engine.Advance(4.9f);
    EXPECT_EQ(play.ActiveScene().Name(), "GamePlay");
    play.engine.Advance(0.2f);
    EXPECT_EQ(play.ActiveScene().Name(), "Home");
    EXPECT_EQ(play.engine.Clock().TimeScale, 0.0f) << "the main menu sets the time scale back itself";
}

// Until the game has its main menu, the way home is refused before the loading cover goes up: the player is told,
// stays paused in the play scene, and resumes as usual.
TEST(UI_Manager, AMainMenuThatDoesNotExistIsRefusedAndPlayGoesOn) {
    Engine engine(QuietOptions());
    GameManager::ResetStatics();
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.Prefs().SetInt("FirstVisit", 2);
    engine.LoadSceneNow("GamePlay");
    engine.Frame(1.0f / 60);
    auto button = [&](const char* name) -> UiButton& { return *engine.ActiveScene().Find(name)->Get<UiButton>(); };
    UI_Manager& hud = *UI_Manager::Instance;
    engine.Logger().TakeCaptured();

    ASSERT_TRUE(button("PauseBtn").Click());
    ASSERT_TRUE(button("HomeBtn").Click());
    EXPECT_FALSE(On(hud.LoadingPanel)) << "no loading cover for a load that cannot happen";
    EXPECT_TRUE(On(hud.PausePanel));
    ASSERT_EQ(engine.Service<Notices>().Shown().size(), 1u);
    EXPECT_EQ(engine.Service<Notices>().Shown()[0].Text,
              "\"Home\" is not in this version of the game yet: you stay where you are.");
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "there is no scene named \"Home\": the load is refused and the game goes on");

    engine.Advance(6);
    EXPECT_EQ(engine.ActiveScene().Name(), "GamePlay");
    EXPECT_FALSE(engine.HasPendingLoad());
    ASSERT_TRUE(button("ResumeBtn").Click());
    double before = engine.Clock().Time;
    engine.Advance(1);
    EXPECT_GT(engine.Clock().Time, before) << "play goes on";
}

TEST(UI_Manager, QuittingAsksFirstThenEndsTheRun) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    SceneObject& confirm = *play.ActiveScene().Find("QuitConfirm");
    Button(play, "PauseBtn").Click();
    ASSERT_TRUE(Button(play, "QuitBtn").Click());
    // ActiveInHierarchy also needs every parent to be active, so the question is really on screen.
    // The later checks use ActiveSelf, because a question left switched on under a hidden pause
    // panel would come back with the next pause.
    EXPECT_TRUE(confirm.ActiveInHierarchy());
    EXPECT_FALSE(play.engine.QuitRequested());
    ASSERT_TRUE(Button(play, "QuitNoBtn").Click());
    EXPECT_FALSE(confirm.ActiveSelf());
    EXPECT_FALSE(play.engine.QuitRequested());

    // Resumes with the question still open, then pauses again.
    Button(play, "QuitBtn").Click();
    Button(play, "ResumeBtn").Click();
    Button(play, "PauseBtn").Click();
    EXPECT_FALSE(confirm.ActiveSelf()) << "a pause starts without the question of the last one";

    Button(play, "QuitBtn").Click();
    ASSERT_TRUE(Button(play, "QuitYesBtn").Click());
    EXPECT_TRUE(play.engine.QuitRequested());
}

TEST(UI_Manager, TheChatButtonGoesASecondAfterPlayBegins) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    EXPECT_TRUE(On(play.Hud().ChatBtn));
    play.engine.Advance(1.05f);
    EXPECT_FALSE(On(play.Hud().ChatBtn));
}

TEST(UI_Manager, PriceFieldsTakeDigitsAndOnePoint) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    UI_Manager& hud = play.Hud();
    // The three fields behave alike except for the log: the bargain field for buying saves its
    // price without writing a line.
    const struct {
        Ref<UiInputField> field;
        bool logs;
    } fields[] = {{hud.PriceEditor, true}, {hud.BuyBarginField, false}, {hud.SaleBarginField, true}};
    for (const auto& f : fields) {
        ASSERT_TRUE(f.field);
        SCOPED_TRACE(f.field->Owner().Name);
        f.field->Owner().SetActive(true);
        // A field may sit in panels that are closed at this point, so each parent up to the root
        // is switched on before typing.
        for (SceneObject* p = f.field->Owner().Parent(); p; p = p->Parent()) p->SetActive(true);
        f.field->SetText("");
        // The letter, the dollar sign and the second point are turned away one by one while the
        // rest is kept: 1, 2, point, 5, 3.
        f.field->Type("1a2.5.3$");
        EXPECT_EQ(f.field->Text, "12.53");
        // Drops earlier lines, so that the count below covers EndEdit alone.
        play.engine.Logger().TakeCaptured();
        f.field->EndEdit();
        // All three fields store their price under this one key.
        EXPECT_FLOAT_EQ(play.Store().GetFloat("Custom"), 12.53f);
        auto lines = play.engine.Logger().TakeCaptured();
        if (f.logs) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, LogLevel::Info);
            EXPECT_EQ(lines[0].text, "Saved value: 12.53");
        } else {
            EXPECT_TRUE(lines.empty());
        }

        // Nothing to read: the last typed price stays.
        for (const char* text : {"", "."}) {
            // SetText puts in the lone point directly, without going through typing.
            f.field->SetText(text);
            f.field->EndEdit();
            EXPECT_FLOAT_EQ(play.Store().GetFloat("Custom"), 12.53f) << '"' << text << '"';
        }
    }
}

TEST(UI_Manager, TheVolumeSliderSetsTheMasterVolume) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    ASSERT_TRUE(play.Hud().VolumeSlider);
    play.Hud().VolumeSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(play.engine.Service<AudioMixer>().Volume(), 0.25f);

    // Changed elsewhere (the settings panel), the volume is what the slider shows when the game is paused.
    play.engine.Service<AudioMixer>().SetVolume(0.7f);
    play.Hud().Pause();
    EXPECT_FLOAT_EQ(play.Hud().VolumeSlider->Value, 0.7f);
    // Pausing moves the slider, and the slider sets the volume. This checks that the round trip
    // leaves the volume as it was.
    EXPECT_FLOAT_EQ(play.engine.Service<AudioMixer>().Volume(), 0.7f);
}

}  // namespace carlot::testing
