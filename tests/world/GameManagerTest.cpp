/*
 * Checks how the game manager starts play and what a reload keeps or changes. The first visit runs
 * the intro and begins play when it ends or is skipped; later visits begin at once. State that has
 * to outlive a scene, such as the location, the sky index and the store, is set before Start or
 * Reload and read back from the new scene. Most checks are made on the HUD, the audio and the
 * walker after the frames that start-up needs.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "economy/CarEntity.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Reflection.h"
#include "platform/vehicles/VehicleSettings.h"
#include "platform/visuals/Sky.h"
#include "platform/visuals/TimelinePlayer.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

namespace {

int MusicStarts(Engine& engine, const std::string& clip) {
    int count = 0;
    // The space after the clip's name keeps a longer name that begins the same way from being
    // counted.
    for (const auto& text : engine.Service<AudioMixer>().TakeEventTexts())
        if (text.starts_with("play " + clip + " ")) ++count;
    return count;
}

bool PlayMusicIs(PlayScene& play, const std::string& clip) {
    AudioSource* music = play.Audio().MusicSource.Get();
    return music && music->IsPlaying() && music->Clip.Name == clip;
}

}  // namespace

TEST(GameManager, TheFirstPlayEverShowsTheIntroThenStartsPlayWithInstructions) {
    PlayScene play;
    play.Start();
    GameManager& game = play.Game();
    UI_Manager& hud = play.Hud();
    ASSERT_TRUE(game.IntroCutScene);
    // The length is read from the timeline, so the test follows the intro if it is changed. It has
    // to exceed 1 s for the moment 0.1 s before its end to lie well within it.
    float intro = game.IntroCutScene->Get<TimelinePlayer>()->Duration;
    ASSERT_GT(intro, 1.0f);

    EXPECT_TRUE(On(hud.CutScenePanel));
    EXPECT_FALSE(On(hud.BasePanel));
    EXPECT_TRUE(On(game.IntroCutScene));
    EXPECT_FALSE(play.Store().HasKey("FirstVisit"));

    play.engine.Advance(intro - 0.1f);
    EXPECT_TRUE(On(hud.CutScenePanel)) << "the start-up waits for the whole intro";
    EXPECT_FALSE(PlayMusicIs(play, "city"));

    // The two advances bracket the end: the first stops 0.1 s before it, the second 0.1 s after.
    play.engine.Advance(0.2f);
    EXPECT_TRUE(PlayMusicIs(play, "city"));
    EXPECT_FALSE(On(hud.CutScenePanel));
    EXPECT_FALSE(On(game.IntroCutScene));
    EXPECT_TRUE(On(hud.BasePanel));
    EXPECT_TRUE(On(hud.FPS_Canvas));
    EXPECT_TRUE(On(hud.InstructionsPanel));
    EXPECT_LT(Near(play.Walker().Position(), game.FPS_Positons[0]->Position()), 0.1f);
    EXPECT_EQ(play.Store().KindOf("FirstVisit"), PreferencesStore::Kind::Int);
    // The mark is written only when play starts, not when the intro begins, as the missing key
    // above shows.
    EXPECT_EQ(play.Store().GetInt("FirstVisit"), 2);
    EXPECT_TRUE(play.TakeErrors().empty());
}

TEST(GameManager, SkippingTheIntroStartsPlayOnce) {
    PlayScene play;
    play.Start();
    play.engine.Advance(2);
    // The count is dropped on purpose: the call takes out the events so far, so that the one at
    // the end covers only what follows the skip.
    MusicStarts(play.engine, "city");

    ASSERT_TRUE(play.Hud().skipCutSceneBtn->Click()) << "the skip button is on the intro's overlay";
    // Each start-up moves the index on by one, which makes it a counter here: a second start-up
    // would give 2.
    EXPECT_EQ(GameManager::SkyBoxIndex(), 1);
    EXPECT_TRUE(On(play.Hud().InstructionsPanel));
    // The intro has a start-up call waiting for its end. Skipping has to cancel it, or play would
    // start again in the middle of the game.
    EXPECT_FALSE(play.Game().HasPendingCall("SetAtStart"));

    play.engine.Advance(15);  // well past the intro's own end
    EXPECT_EQ(GameManager::SkyBoxIndex(), 1) << "the start-up ran a second time";
    EXPECT_EQ(MusicStarts(play.engine, "city"), 1);
}

TEST(GameManager, LaterLoadsStartPlayOnTheirFirstFrame) {
    PlayScene play;
    // With the visit marked, start-up does not wait for the intro, so everything below holds
    // without advancing the time.
    play.MarkVisited();
    play.Start();

    EXPECT_TRUE(PlayMusicIs(play, "city"));
    EXPECT_FALSE(On(play.Hud().CutScenePanel));
    EXPECT_FALSE(On(play.Game().IntroCutScene));
    EXPECT_FALSE(On(play.Hud().InstructionsPanel));
    EXPECT_TRUE(On(play.Hud().BasePanel));
    EXPECT_EQ(play.engine.Clock().TargetFrameRate, 60);
    EXPECT_TRUE(play.engine.Service<VehicleSettings>().TouchControls);
}

TEST(GameManager, TheSkiesChangeWithEveryLoadInTurn) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    ASSERT_EQ(play.Game().SkyBoxes.size(), 3u);
    // Names are kept as text rather than as references to the skies, since the scene they came
    // from is replaced on each load.
    std::vector<std::string> seen{play.engine.Service<Sky>().Current()->Name};
    for (int load = 0; load < 3; ++load) {
        play.Reload();
        seen.push_back(play.engine.Service<Sky>().Current()->Name);
    }
    const auto& skies = play.Game().SkyBoxes;
    // Three reloads after the first start make four skies, and with three to choose from the
    // fourth is the first again.
    EXPECT_EQ(seen, (std::vector<std::string>{skies[0]->Name, skies[1]->Name, skies[2]->Name, skies[0]->Name}));
}

TEST(GameManager, EveryLocationPutsTheWalkerAtItsArrivalSpot) {
    // The spots are ordered as the bus destinations, so Auction and JunkYard do not use their own numbers.
    const struct {
        GameManager::CurrentLocation location;
        int spot;
    } cases[] = {
        {GameManager::CurrentLocation::Office, 0},   {GameManager::CurrentLocation::MarketPlace, 1},
        {GameManager::CurrentLocation::Auction, 3},  {GameManager::CurrentLocation::NeighbourHood, 2},
        {GameManager::CurrentLocation::JunkYard, 5}, {GameManager::CurrentLocation::RaceCourse, 4},
    };
    PlayScene play;
    play.MarkVisited();
    play.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.location));
        ASSERT_EQ(CallOperation(play.Game(), "ChangeLocation", std::to_string(static_cast<int>(c.location))), "");
        // The change of location loads the scene again, so frames have to run before the walker
        // can be looked at. Game() and Walker() are asked anew afterwards for the same reason.
        play.engine.Frame(1.0f / 60);
        play.engine.Frame(1.0f / 60);
        EXPECT_EQ(GameManager::location, c.location) << "the location outlives the reload";
        SceneObject& spot = *play.Game().FPS_Positons[static_cast<std::size_t>(c.spot)];
        EXPECT_LT(Near(play.Walker().Position(), spot.Position()), 0.1f);
        // For unit vectors a product above 0.999 means that the two directions differ by less than
        // about 2.6 degrees.
        EXPECT_GT(Vec3::Dot(play.Walker().Forward(), spot.Forward()), 0.999f);
        EXPECT_TRUE(On(play.Game().FPS_Character));
    }
}

TEST(GameManager, ALocationOutsideTheCityLeavesTheWalkerWhereTheSceneStandsHim) {
    PlayScene play;
    play.MarkVisited();
    // Nine lies beyond the six named locations, so it has no arrival spot. Start-up has to skip
    // the placing without changing the value or stopping there.
    GameManager::location = static_cast<GameManager::CurrentLocation>(9);
    play.Start();
    SceneObject* built = play.ActiveScene().Find("FPS_Character");
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->ActiveSelf());
    EXPECT_EQ(GameManager::location, static_cast<GameManager::CurrentLocation>(9));
    EXPECT_TRUE(PlayMusicIs(play, "city")) << "the rest of the start-up still runs";
}

TEST(GameManager, BuyersAreScheduledOnlyWhenThePlayerOwnsACar) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    EXPECT_FALSE(play.Game().HasPendingCall("SpawnBuyerNearPlayer"));
    // Half a minute shows that no buyer comes by another way than the scheduled call.
    play.engine.Advance(30);
    EXPECT_EQ(play.ActiveScene().FindAllByTag("Buyer").size(), 0u);

    // The owned-car list is loaded before the controller's start-up looks at it.
    CarEntity& car = *play.Inventory().AllCars.front()->Get<CarEntity>();
    play.Game().HighlightedCar = car.Owner().SelfRef();
    // The same two records that OwnCars leaves: the car's own mark and its entry in the list. The
    // reload is needed because buyers are scheduled during start-up, not when a car is added.
    play.Store().SetInt(car.CarID, 2);
    play.Inventory().AddCar(car.CarID, car.carName, car.carModel, car.carYear, car.carPrice);
    play.Reload();
    EXPECT_TRUE(play.Game().HasPendingCall("SpawnBuyerNearPlayer"));
}

TEST(GameManager, RacerPaintsComeFromTheSevenColours) {
    // Tuples give the colours the ordering that a set needs. They are compared exactly, so a value
    // here has to be the same float as in the paint.
    const std::set<std::tuple<float, float, float, float>> table = {
        {1, 0, 0, 1},          {0, 1, 0, 1}, {0, 0, 1, 1},
        {0, 0, 0, 1},          {0, 1, 1, 1}, {1, 0.92156863f, 0.015686275f, 1},
        {0.5f, 0.5f, 0.5f, 1},
    };
    PlayScene play;
    play.MarkVisited();
    play.Start();
    auto& paints = play.Game().EnemyCarMat;
    ASSERT_GE(paints.size(), 1u);
    // Every paint has been picked long before the count starts, so no colour of the scene's own is left.
    for (int round = 0; round < 50; ++round) play.Game().EnemyCarPaint();
    std::set<std::tuple<float, float, float, float>> seen;
    // One set for each paint, beside the common one, shows that each paint changes and not just
    // some of them.
    std::vector<std::set<std::tuple<float, float, float, float>>> perPaint(paints.size());
    // With an even pick among seven colours, the chance that one is missing after 300 rounds is
    // far below one in a billion, so the test does not depend on luck.
    for (int round = 0; round < 300; ++round) {
        play.Game().EnemyCarPaint();
        for (std::size_t i = 0; i < paints.size(); ++i) {
            Color c = paints[i]->MainColor;
            seen.insert({c.r, c.g, c.b, c.a});
            perPaint[i].insert({c.r, c.g, c.b, c.a});
        }
    }
    for (std::size_t i = 0; i < paints.size(); ++i) EXPECT_GT(perPaint[i].size(), 1u) << "paint " << i;
    // Equality works both ways: a colour outside the table fails the test, and so does one of the
    // seven that did not turn up.
    EXPECT_EQ(seen, table);
}

}  // namespace carlot::testing
