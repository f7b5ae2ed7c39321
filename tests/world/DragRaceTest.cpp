#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "economy/PlayerWallet.h"
#include "platform/audio/AudioMixer.h"
#include "platform/minimap/RouteLine.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/FramingCamera.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/MeshRenderer.h"
#include "tests/world/CityPlay.h"
#include "world/EnemyWonTrigger.h"
#include "world/TriggerHandler.h"
#include "world/offerRaceBet.h"

namespace carlot::testing {

namespace {

constexpr float kFrame = 1.0f / 60;

// The play scene at the race course, with the player owning Car15 (or no car) and the cash given.
struct RaceDay {
    // Visit mark, cash and location are in place before Start, so that start-up works with them.
    // The location is static and outlives a scene, so each day sets it again. OwnCars comes last
    // because it looks up the car's object in the running scene.
    RaceDay(float cash, bool ownsACar = true) {
        play.MarkVisited();
        play.Store().SetFloat("PlayerBalance", cash);
        GameManager::location = GameManager::CurrentLocation::RaceCourse;
        play.Start();
        if (ownsACar) OwnCars(play, {"Car15"});
    }

    // The objects are looked up at each call, so the same call gives the new object after a
    // reload. A racer who has been switched off is still found, which lets the tests check that he
    // is inactive.
    SceneObject& Racer(int k) { return *play.ActiveScene().Find("StreetRacer" + std::to_string(k)); }
    offerRaceBet& Bet(int k) { return *Racer(k).Get<offerRaceBet>(); }
    SceneObject& Car() { return CarObject(play, "Car15"); }
    SceneObject& Opponent() { return play.Game().EnemyCar->Owner(); }
    float Balance() { return PlayerWallet::Instance->Balance; }
    bool Click(const char* name) { return play.ActiveScene().Find(name)->Get<UiButton>()->Click(); }

    // The walker walks up to the racer: the contact of the street.
    void WalkUpTo(int k) {
        // Setting the pose alone opens nothing: the frames that follow let the contact be noticed,
        // and the contact brings up the challenge.
        play.Walker().SetPose(Racer(k).Position(), play.Walker().Rotation());
        play.engine.Advance(0.1f);
    }
    // The challenge of racer 0 at this stake, accepted.
    void Accept(int stake) {
        // The stake has to be set before the walk, because the contact copies it into the game's
        // RaceBetValue and into the text. Changing it afterwards would leave the accepted stake as
        // it was.
        Bet(0).BetValue = stake;
        WalkUpTo(0);
        ASSERT_TRUE(Click("AcceptRaceBtn"));
    }
    // The player floors it `lateBy` seconds after the engine starts, and steers straight, until the result is up.
    void Race(float lateBy) {
        // The engine starts 4.3 s after the challenge is accepted, once the count-down is through.
        // With `lateBy` 3 the throttle opens at 7.3 s, while the opponent has been driving since
        // 4.3 s.
        play.engine.Advance(4.3f + lateBy);
        Car().Get<CarController>()->Throttle = 1;
        // AdvanceUntil gives -1 after 60 s without a result and 0 if a result was up before the
        // race. The test for more than 0 rejects both.
        ASSERT_GT(AdvanceUntil(
                      play, [&] { return On(play.Hud().Racestatus); }, 60),
                  0)
            << "the race never ended";
    }

    PlayScene play;
};

}  // namespace

TEST(DragRace, EveryStakeIsFrom10000To14999) {
    RaceDay day(20000);
    offerRaceBet& racer = day.Bet(0);
    // Both start outside the answer they look for, so the first draw within the range replaces
    // them both.
    int lowest = 15000, highest = 0;
    for (int draw = 0; draw < 5000; ++draw) {
        // Each call draws a new stake for the same racer, which spares loading the scene 5000
        // times. Only the two bounds are checked; not every one of the 5000 possible stakes has to
        // turn up.
        racer.OnFirstFrame();
        lowest = std::min(lowest, racer.BetValue);
        highest = std::max(highest, racer.BetValue);
    }
    EXPECT_GE(lowest, 10000);
    EXPECT_LE(highest, 14999);
}

TEST(DragRace, WalkingUpToARacerMakesHisChallengeAndDecliningSendsHimAway) {
    RaceDay day(20000);
    GameManager& game = day.play.Game();
    UI_Manager& hud = day.play.Hud();
    day.Bet(1).BetValue = 12345;
    day.WalkUpTo(1);
    EXPECT_EQ(TextIn(hud.RaceBetTxt), "I bet U Can't Defeat Me So I bet <color=#04FF00>12345</color> for a drag Race.");
    EXPECT_EQ(game.HighlightedRacer.Get(), &day.Racer(1));
    EXPECT_EQ(game.RaceBetValue, 12345);
    EXPECT_EQ(game.MatNum, day.Bet(1).MatNum);
    EXPECT_TRUE(day.Racer(1).Child(0)->ActiveSelf()) << "his marker";
    EXPECT_TRUE(On(hud.RaceUI));
    EXPECT_TRUE(hud.RaceUI->Child(0)->ActiveSelf());
    // The walker and his controls are off while the challenge is up, so only its buttons lead on
    // from here.
    EXPECT_FALSE(On(game.FPS_Character));
    EXPECT_FALSE(On(hud.FPS_Canvas));

    ASSERT_TRUE(day.Click("DeclineRaceBtn"));
    EXPECT_FALSE(day.Racer(1).ActiveSelf()) << "gone until the play scene is loaded again";
    EXPECT_FALSE(day.Racer(1).Child(0)->ActiveSelf());
    EXPECT_FALSE(On(hud.RaceUI));
    EXPECT_FALSE(hud.RaceUI->Child(0)->ActiveSelf());
    EXPECT_TRUE(On(game.FPS_Character));
    EXPECT_TRUE(On(hud.FPS_Canvas));
    day.play.Reload();
    EXPECT_TRUE(day.Racer(1).ActiveSelf());
}

// The walker is off while the challenge is open; the screen shows the racer and his car, not bare sky.
TEST(DragRace, WhileTheChallengeIsOpenACameraLooksAtTheRacerAndHisCar) {
    RaceDay day(20000);
    GameManager& game = day.play.Game();
    auto inView = [](const Camera& camera, Vec3 point) {
        return Vec3::Dot(camera.Owner().Forward(), (point - camera.Owner().Position()).Normalized());
    };
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        day.WalkUpTo(accept ? 0 : 1);
        Camera* shown = Camera::Rendering(day.play.engine);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(game.RaceOfferCam);
        EXPECT_EQ(&shown->Owner(), &game.RaceOfferCam->Owner());
        SceneObject& racer = day.Racer(accept ? 0 : 1);
        SceneObject& racerCar = *day.play.ActiveScene().Find("StreetRacerCar" + std::to_string(accept ? 0 : 1));
        EXPECT_GT(inView(*shown, racer.Position() + Vec3{0, 1, 0}), 0.99f) << "the racer in the middle";
        EXPECT_GT(inView(*shown, racerCar.Position()), 0.9f) << "his car in the picture";

        ASSERT_TRUE(day.Click(accept ? "AcceptRaceBtn" : "DeclineRaceBtn"));
        day.play.engine.Advance(0.1f);
        EXPECT_FALSE(game.RaceOfferCam->Owner().ActiveSelf());
        const char* next = accept ? "RaceIntroCam0" : "Head";
        EXPECT_EQ(Camera::Rendering(day.play.engine)->Owner().Name, next);
    }
}

// Whichever of the walker's and the racer's own contact handlers hears the contact first, the challenge is the
// touched racer's.
TEST(DragRace, TheChallengeNamesTheStakeOfTheRacerJustTouched) {
    RaceDay day(20000);
    // The two stakes differ, so a text or value left over from racer 0 would show up as 11111 in
    // the second challenge.
    day.Bet(0).BetValue = 11111;
    day.Bet(2).BetValue = 13333;
    day.WalkUpTo(0);
    ASSERT_TRUE(day.Click("DeclineRaceBtn"));
    // Calling the walker's handler directly makes it the first to hear of racer 2. It has to take
    // the stake from the racer it is given, since the racer's own handler has not yet had a chance
    // to pass it on.
    day.play.Walker().Get<TriggerHandler>()->OnContactBegin(day.Racer(2));
    EXPECT_EQ(TextIn(day.play.Hud().RaceBetTxt),
              "I bet U Can't Defeat Me So I bet <color=#04FF00>13333</color> for a drag Race.");
    EXPECT_EQ(day.play.Game().HighlightedRacer.Get(), &day.Racer(2));
    EXPECT_EQ(day.play.Game().MatNum, day.Bet(2).MatNum);

    day.play.Walker().Get<TriggerHandler>()->OnContactEnd(day.Racer(2));
    EXPECT_FALSE(On(day.play.Hud().RaceUI)) << "walking away declines";
    EXPECT_FALSE(day.Racer(2).ActiveSelf());
}

// A car of the player's and more cash than the stake, or no race.
TEST(DragRace, TheRaceNeedsACarAndMoreCashThanTheStake) {
    // The comparison is strict: 15000 in cash against a stake of 15000 is refused, while half a
    // dollar more is enough. A float holds 15000.5 exactly, so the balance can be compared without
    // a tolerance.
    const struct {
        const char* why;
        bool ownsACar;
        float cash;
        bool races;
    } cases[] = {
        {"no car", false, 50000, false},
        {"cash equal to the stake", true, 15000, false},
        {"cash above the stake", true, 15000.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RaceDay day(c.cash, c.ownsACar);
        UI_Manager& hud = day.play.Hud();
        day.WalkUpTo(0);
        // Set after the walk, because the contact writes the racer's own stake here. Acceptance
        // goes by this value and not by the racer's BetValue.
        day.play.Game().RaceBetValue = 15000;
        ASSERT_TRUE(day.Click("AcceptRaceBtn"));
        EXPECT_EQ(On(hud.GetACarFirst), !c.races);
        EXPECT_EQ(On(hud.RaceLights), c.races);
        EXPECT_EQ(On(day.play.Game().FPS_Character), !c.races);
        EXPECT_FALSE(day.Racer(0).ActiveSelf());
        EXPECT_FALSE(hud.RaceUI->Child(0)->ActiveSelf()) << "the challenge is closed either way";
        EXPECT_EQ(day.Balance(), c.cash) << "the stake is not held";
    }
}

TEST(DragRace, AStartWithoutACarOnTheLineIsCalledOffThere) {
    RaceDay day(20000, false);
    // An owned car whose object the city does not have.
    day.play.Store().SetString("CarList", R"({"list":[{"id":"Gone","name":"G","model":"M","year":2000,"price":1.0,)"
                                          R"("CarTemplate":{"instanceID":0}}]})");
    day.play.Reload();
    day.play.TakeErrors();
    day.Accept(12000);
    UI_Manager& hud = day.play.Hud();
    EXPECT_TRUE(On(hud.Racestatus));
    EXPECT_EQ(TextIn(hud.RaceStatusTxt), "Come Back with enough Money & a Car to Race.");
    EXPECT_FALSE(On(hud.RaceLights));
    EXPECT_FALSE(On(hud.CountDown));
    EXPECT_FALSE(On(hud.RaceUI));
    EXPECT_TRUE(On(day.play.Game().FPS_Character));
    // Six seconds outlast the last step of a normal start, the music at 5 s, so a step still
    // pending would have come by now.
    day.play.engine.Advance(6);
    EXPECT_FALSE(On(day.play.Game().RacePath));
}

TEST(DragRace, TheCountDownGoesByTheSecond) {
    RaceDay day(20000);
    GameManager& game = day.play.Game();
    UI_Manager& hud = day.play.Hud();
    SceneObject& car = day.Car();
    // The click that accepts is the last thing Accept does, so the times below count from it.
    day.Accept(12000);

    // At the start: the race set, the first camera, the lights, an empty count-down, the cars on the line.
    EXPECT_TRUE(On(game.RacePath));
    EXPECT_TRUE(On(game.RaceIntroCams[0]));
    EXPECT_TRUE(On(hud.RaceLights));
    EXPECT_TRUE(On(hud.Fader));
    EXPECT_TRUE(On(hud.CountDown));
    EXPECT_EQ(TextIn(hud.CountDown), "");
    EXPECT_FALSE(On(hud.BasePanel));
    EXPECT_FALSE(On(hud.ShiftToFpsBtnInVehicle));
    EXPECT_FALSE(On(hud.TurnToFPSBtn)) << "no way out of the car until the finish";
    EXPECT_FALSE(day.play.Audio().MusicSource->IsPlaying());
    EXPECT_LT(Near(car.Position(), game.RacePlayerPos->Position()), 0.01f);
    EXPECT_TRUE(car.Get<RigidBody>()->IsKinematic);
    EXPECT_LT(Near(day.Opponent().Position(), game.RaceCarPosForAI->Position()), 0.01f);
    // The opponent's car wears the paint of the racer who made the challenge: his MatNum is the
    // index into EnemyCarMat.
    EXPECT_EQ(game.RaceCarMesh->Materials.front(), game.EnemyCarMat[static_cast<std::size_t>(day.Bet(0).MatNum)]);

    // The moment each thing first holds, in seconds from the start.
    const struct {
        const char* what;
        float at;
        std::function<bool()> holds;
    } steps[] = {
        {"3", 1, [&] { return TextIn(hud.CountDown) == "3" && On(game.RaceIntroCams[1]); }},
        {"the count-down sound", 1, [&] { return Voices(day.play.engine, "countdown") == 1; }},
        {"2", 2, [&] { return TextIn(hud.CountDown) == "2" && On(game.RaceIntroCams[2]); }},
        {"1", 3, [&] { return TextIn(hud.CountDown) == "1" && On(game.RaceIntroCams[3]) && !On(hud.Fader); }},
        {"Go!", 4, [&] { return TextIn(hud.CountDown) == "Go!"; }},
        {"the car free to move", 4, [&] { return !car.Get<RigidBody>()->IsKinematic; }},
        {"its engine", 4.3f, [&] { return car.Get<CarController>()->EngineRunning(); }},
        {"the opponent driving", 4.3f, [&] { return game.EnemyCar->Driving(); }},
        {"the driving camera", 4.3f,
         [&] { return On(game.VehicleCamera) && game.VehicleCamera->Target.Get() == &car && !On(hud.CountDown); }},
        {"the race music", 5, [&] { return Voices(day.play.engine, "race") == 1 && !On(hud.RaceLights); }},
    };
    // -1 stands for a step not seen yet. Only the first time is kept, because many of these states
    // pass again, as \"3\" does when \"2\" replaces it.
    std::vector<float> firstHeld(std::size(steps), -1);
    for (float t = 0; t < 6; t += kFrame) {
        // The steps are asked before the frame runs, so `t` is the time already played and the
        // first round sees the state right after the click.
        for (std::size_t k = 0; k < std::size(steps); ++k)
            if (firstHeld[k] < 0 && steps[k].holds()) firstHeld[k] = t;
        day.play.engine.Frame(kFrame);
    }
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(steps[k].what);
        // The lower margin covers the rounding from adding up frames, the upper one a step seen up
        // to a frame late. \"Go!\" at 4 s therefore has to appear between 3.999 and 4.025 s.
        EXPECT_GE(firstHeld[k], steps[k].at - 0.001f);
        EXPECT_LE(firstHeld[k], steps[k].at + 1.5f * kFrame);
    }
    Camera* lens = game.VehicleCamera->Owner().Child(0)->Child(0)->Get<Camera>();
    // The driving camera sees 150 far during the race; after the finish the next test expects it
    // back at 80.
    EXPECT_EQ(lens->FarClip, 150.0f);
}

// A real race: the player floors it at once and wins, or sets off 3 s late and loses.
TEST(DragRace, TheFirstCarOverTheLineDecidesTheBet) {
    const struct {
        float cash;
        float lateBy;
        bool won;
        float after;
        const char* result;
        const char* wayOut;  ///< "Get out" or "Leave the car": both come back at the finish
    } races[] = {
        {20000, 0, true, 32000, "Congratulations You Won $<color=#1CFF00>12000</color>", "TurnToFPSBtn"},
        {13000, 3, false, 1000, "Too Bad You lost $<color=red>12000</color>", "ShiftToFpsBtnInVehicle"},
    };
    for (const auto& race : races) {
        SCOPED_TRACE(race.result);
        RaceDay day(race.cash);
        GameManager& game = day.play.Game();
        UI_Manager& hud = day.play.Hud();
        day.Accept(12000);
        day.Race(race.lateBy);
        EXPECT_EQ(game.Enemywon, !race.won);
        EXPECT_TRUE(game.playerWon) << "set once the player's car is over the line, whoever won";
        EXPECT_EQ(day.Balance(), race.after);
        EXPECT_EQ(day.play.Store().GetFloat("PlayerBalance"), race.after);
        EXPECT_EQ(TextIn(hud.RaceStatusTxt), race.result);
        EXPECT_EQ(hud.Racestatus->Child(1)->ActiveSelf(), race.won) << "the winner's badge";
        EXPECT_EQ(hud.Racestatus->Child(2)->ActiveSelf(), !race.won) << "the loser's badge";
        EXPECT_TRUE(On(hud.ShiftToFpsBtnInVehicle));
        EXPECT_TRUE(On(hud.TurnToFPSBtn));
        EXPECT_TRUE(On(hud.BasePanel));

        // Beside the track, with the route to the office, the race set gone.
        EXPECT_LT(Near(day.Car().Position(), game.AfterRacePos->Position()), 0.1f);
        EXPECT_TRUE(On(game.RouteToHome));
        EXPECT_EQ(game.RouteToHome->Start.Get(), &day.Car());
        EXPECT_EQ(game.RouteToHome->Destination.Get(), game.RouteToGoHome.Get());
        EXPECT_TRUE(On(game.OfficeCheckPoint));
        EXPECT_FALSE(On(game.RacePath));
        EXPECT_FALSE(day.Opponent().ActiveSelf());
        EXPECT_FALSE(On(game.RaceFinishCam));
        EXPECT_TRUE(On(game.VehicleCamera));
        EXPECT_EQ(game.VehicleCamera->Owner().Child(0)->Child(0)->Get<Camera>()->FarClip, 80.0f);

        // Out of the car, the player walks on beside it.
        ASSERT_TRUE(day.Click(race.wayOut));
        EXPECT_TRUE(On(game.FPS_Character));
        EXPECT_FALSE(On(hud.Racestatus));
        EXPECT_LT(Near(day.Car().Position(), game.AfterRacePos->Position()), 0.1f);
    }
}

TEST(DragRace, OnceThePlayersCarIsOverTheLineNothingMoreCounts) {
    RaceDay day(20000);
    GameManager& game = day.play.Game();
    day.Accept(12000);
    day.play.engine.Advance(4.3f);
    day.Car().Get<CarController>()->Throttle = 1;
    // Stops at the moment the player's car crosses the line, before the payment, so that the later
    // contacts fall in the gap between the two.
    ASSERT_GT(AdvanceUntil(
                  day.play, [&] { return game.CompleteCalled; }, 40),
              0);
    ASSERT_FALSE(game.Enemywon);
    // Empties the error list, so that the check below sees only what the extra contacts log.
    day.play.TakeErrors();

    SceneObject& finish = *day.play.ActiveScene().Find("FinishLine");
    day.Opponent().Get<EnemyWonTrigger>()->OnContactBegin(finish);  // the opponent over the line after the player
    // The car leaves the line first, so that the next call is a fresh contact and not a repeat of
    // the one still open.
    day.Car().Get<TriggerHandler>()->OnContactEnd(finish);
    day.Car().Get<TriggerHandler>()->OnContactBegin(finish);  // and the player's car a second time
    EXPECT_FALSE(game.Enemywon);
    EXPECT_EQ(day.play.TakeErrors(), std::vector<std::string>{});
    day.play.engine.Advance(2.1f);
    EXPECT_EQ(day.Balance(), 32000.0f);
    // Time enough for a second payment to arrive, which would raise the balance to 44000.
    day.play.engine.Advance(3);
    EXPECT_EQ(day.Balance(), 32000.0f) << "paid once";
}

// The race car is the player's own, whatever car was in hand last; and getting out after the race leaves it
// where it stands, even after an earlier test drive.
TEST(DragRace, ACarInHandThatIsNotThePlayersStaysOutOfTheRace) {
    RaceDay day(20000);
    GameManager& game = day.play.Game();
    SceneObject& forSale = CarObject(day.play, "Car01");
    const Vec3 parked = forSale.Position();
    Highlight(day.play, forSale);
    game.TurnOnTestDrive();
    // Runs past the end of the test drive. The check that follows makes sure the walker is back,
    // since the challenge begins with him walking up.
    day.play.engine.Advance(31.1f);
    ASSERT_TRUE(On(game.FPS_Character)) << "the test drive is over";

    day.Accept(12000);
    // Accepting puts the player's own car in hand in place of Car01, which was left there by the
    // test drive.
    EXPECT_EQ(game.HighlightedCar.Get(), &day.Car());
    day.Race(0);
    ASSERT_TRUE(day.Click("ShiftToFpsBtnInVehicle"));
    EXPECT_LT(Near(day.Car().Position(), game.AfterRacePos->Position()), 0.1f);
    // Car01 is back at its parking spot after the test drive, and neither the race nor getting out
    // has moved it.
    EXPECT_LT(Near(forSale.Position(), parked), 0.01f);
}

TEST(DragRace, TheCardOfAnOwnedCarShowsTheWayToTheRaceCourse) {
    RaceDay day(20000);
    GameManager& game = day.play.Game();
    // Places the walker 1.5 m to the side of the car and 0.6 m lower than its position, near
    // enough for the contact that opens its card.
    day.play.Walker().SetPose(day.Car().Position() + Vec3{-1.5f, -0.6f, 0}, day.play.Walker().Rotation());
    day.play.engine.Advance(0.1f);
    ASSERT_TRUE(On(day.play.Hud().GoToOfficeBtn));
    ASSERT_TRUE(day.Click("GoToRaceCourseBtn"));
    EXPECT_TRUE(On(game.RouteToHome));
    EXPECT_EQ(game.RouteToHome->Start.Get(), &day.Car());
    EXPECT_EQ(game.RouteToHome->Destination.Get(), game.RouteToGoRaceCourt.Get());
}

}  // namespace carlot::testing
