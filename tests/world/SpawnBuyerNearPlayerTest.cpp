/*
 * Checks when buyers come to an owned car, where they stand, how many may come and how they give
 * up their place. Buyers arrive either by the timer, first after 5 s and then 15 s apart, or by
 * direct calls to SpawnBuyerNearPlayer that skip the wait. Both routes share
 * GameManager::BuyersSpawned, which counts attempts and not the buyers standing in the street, and
 * which stops further ones at two. The tests therefore compare that count with the buyers actually
 * found, since the two can differ.
 */
#include <gtest/gtest.h>

#include <set>

#include "economy/CarEntity.h"
#include "tests/world/CityPlay.h"
#include "world/selfDistruct.h"

namespace carlot::testing {

namespace {

// The side a buyer stands on, read back from where it stands: 0 in front of the car (twice its forward), 1 the
// car's left, 2 its right, each 1.2 to 2.5 times that offset away; -1 for anywhere else.
int SideOf(const SceneObject& car, Vec3 buyer) {
    const Vec3 offset = buyer - car.Position();
    // Side 0 is two units long, so its buyers stand 2.4 to 5 away, while those on the left and
    // right stand 1.2 to 2.5 away. A buyer 3 in front gives 3 / 2 = 1.5 and matches; one 3 to the
    // left gives 3 / 1 = 3 and is too far.
    const Vec3 sides[] = {car.Forward() * 2.0f, -car.Right(), car.Right()};
    for (int side = 0; side < 3; ++side) {
        Vec3 unit = sides[side];
        // A side without length cannot be divided by. It matches only a buyer standing on the
        // car's own position.
        if (unit.Length() < 1e-4f) {
            if (offset.Length() < 1e-4f) return side;
            continue;
        }
        float d = offset.Length() / unit.Length();
        // The ratio compares lengths alone, so the last condition checks the direction. A buyer 3
        // behind the car also has a ratio of 1.5 for side 0, but lies 6 away from the expected
        // point and is rejected.
        if (d >= 1.2f - 1e-4f && d <= 2.5f + 1e-4f && Near(offset, unit * d) < 1e-3f) return side;
    }
    return -1;
}

// Attempts made one after the other, each with room under the cap, and the buyers they sent.
std::vector<SceneObject*> Attempts(PlayScene& play, int count) {
    std::vector<SceneObject*> sent;
    std::set<SceneObject*> seen;
    // Buyers already in the street are marked as seen, so they are not taken for ones these
    // attempts sent.
    for (SceneObject* buyer : BuyersInTheStreet(play)) seen.insert(buyer);
    for (int i = 0; i < count; ++i) {
        // Resetting the count before each attempt keeps the limit of two from stopping the series.
        // The buyers stay in the street, so a new one is recognised by not being in the set yet.
        play.Game().BuyersSpawned = 0;
        play.Game().SpawnBuyerNearPlayer();
        for (SceneObject* buyer : BuyersInTheStreet(play))
            if (seen.insert(buyer).second) sent.push_back(buyer);
    }
    // In order of arrival, which the check for repeated sides relies on. An attempt that sent
    // nobody adds no entry.
    return sent;
}

}  // namespace

TEST(SpawnBuyer, BuyersComeToAParkedCarFromSidesThatChangeAndFaceIt) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    SceneObject& car = CarObject(play, "Car01");
    car.SetRotation(Quat::Euler(0, 90, 0));  // facing +x: every side stands clear of the car

    play.engine.Advance(4.9f);
    EXPECT_TRUE(BuyersInTheStreet(play).empty());
    play.engine.Advance(0.2f);
    auto buyers = BuyersInTheStreet(play);
    ASSERT_EQ(buyers.size(), 1u) << "the first buyer comes 5 s after the start";
    int first = SideOf(car, buyers[0]->Position());
    EXPECT_NE(first, -1) << "beside the car, 1.2 to 2.5 from it";
    // Both vectors have length 1, so a small distance between them means the buyer looks straight
    // at the car.
    EXPECT_LT(Near(buyers[0]->Forward(), (car.Position() - buyers[0]->Position()).Normalized()), 1e-3f);
    EXPECT_EQ(buyers[0]->Tag, "Buyer");

    // Brings the clock to 20.1 s, just past the second arrival at 20 s.
    play.engine.Advance(15);
    buyers = BuyersInTheStreet(play);
    ASSERT_EQ(buyers.size(), 2u) << "the next one 15 s later";
    EXPECT_EQ(play.Game().BuyersSpawned, 2);
    EXPECT_NE(SideOf(car, buyers[1]->Position()), first);
}

TEST(SpawnBuyer, SidesNeverRepeatAndSideZeroIsInFrontOfTheCarWhereverItFaces) {
    // The expected offset is written out per heading instead of being computed from the car, so a
    // mistake in the car's forward direction cannot cancel itself out. Yaw 0 faces +z and yaw 90
    // faces +x.
    const struct {
        float yaw;
        Vec3 sideZero;  ///< the offset of side 0 per unit of distance
    } headings[] = {{0, {0, 0, 2}}, {180, {0, 0, -2}}, {90, {2, 0, 0}}};
    for (const auto& heading : headings) {
        SCOPED_TRACE(heading.yaw);
        PlayScene play;
        play.MarkVisited();
        play.Start();
        OwnCars(play, {"Car01"});
        SceneObject& car = CarObject(play, "Car01");
        car.SetRotation(Quat::Euler(0, heading.yaw, 0));

        std::set<int> sides;
        // No valid side is -1, so the first buyer has nothing to repeat.
        int previous = -1;
        for (SceneObject* buyer : Attempts(play, 24)) {
            int side = SideOf(car, buyer->Position());
            ASSERT_NE(side, -1);
            EXPECT_NE(side, previous) << "two buyers in a row from the same side";
            previous = side;
            sides.insert(side);
            if (side == 0) {
                // The nearest place in front is 1.2 times the two-unit offset, which is 2.4.
                EXPECT_GE(Near(buyer->Position(), car.Position()), 2.4f - 1e-3f) << "never inside the car";
            }
            if (side == 0) {
                Vec3 offset = buyer->Position() - car.Position();
                // Recovers the distance factor from the length: an offset of (0, 0, 3) at yaw 0
                // gives 1.5, and 1.5 times (0, 0, 2) is the same point again.
                float d = heading.sideZero.Length() > 0 ? offset.Length() / heading.sideZero.Length() : 0;
                EXPECT_LT(Near(offset, heading.sideZero * d), 1e-3f);
            }
        }
        EXPECT_EQ(sides.size(), 3u) << "every side comes up";
    }
}

TEST(SpawnBuyer, ThreeAttemptsWithTwoBuyersCountedReachTheLimit) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    play.TakeErrors();
    GameManager& game = play.Game();
    // No engine time passes in this test, so these three direct calls are the only attempts.
    game.SpawnBuyerNearPlayer();
    game.SpawnBuyerNearPlayer();
    EXPECT_TRUE(play.TakeErrors().empty());
    game.SpawnBuyerNearPlayer();
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{"Limit Reached"});
    EXPECT_EQ(BuyersInTheStreet(play).size(), 2u);
    EXPECT_EQ(game.BuyersSpawned, 2);
}

TEST(SpawnBuyer, ACarAwayFromItsBayGetsNoBuyersButTheAttemptsCount) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    SceneObject& car = CarObject(play, "Car01");
    car.SetPosition(car.Position() + Vec3{0, 0, -30});  // left in the street
    car.Get<CarEntity>()->parked = false;
    play.TakeErrors();

    // Covers the attempts at 5 s and 20 s. Neither sends a buyer, yet both use up a place, so the
    // third at 35 s meets the limit although the street is empty.
    play.engine.Advance(20.1f);
    EXPECT_TRUE(BuyersInTheStreet(play).empty());
    EXPECT_EQ(play.Game().BuyersSpawned, 2);
    EXPECT_TRUE(play.TakeErrors().empty());
    play.engine.Advance(15);
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{"Limit Reached"});
}

TEST(SpawnBuyer, DrivingOffSendsTheBuyersAwayAndTheyKeepTheirPlaceUntilTheNextLoad) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    GameManager& game = play.Game();
    play.engine.Advance(20.1f);
    ASSERT_EQ(BuyersInTheStreet(play).size(), 2u);

    Highlight(play, CarObject(play, "Car16"));
    game.RidePurchasedCar();
    // One frame is enough for the removal to show, well short of the 2.5 s a buyer takes to leave
    // when its wait runs out.
    play.engine.Frame(1.0f / 60);
    EXPECT_TRUE(play.ActiveScene().FindAllByTag("Buyer", true).empty()) << "both gone at once";
    EXPECT_EQ(game.BuyersSpawned, 2);

    // Getting out starts the buyer calls again, but the count is still 2, so the attempts 5 s and
    // 20 s later only log the limit.
    game.TurnOnFPS();
    play.TakeErrors();
    play.engine.Advance(5.1f);
    EXPECT_TRUE(BuyersInTheStreet(play).empty());
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{"Limit Reached"});
    play.engine.Advance(15);
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{"Limit Reached"});

    play.Reload();
    // The manager is asked for anew, because the reference taken above belongs to the scene before
    // the reload.
    EXPECT_EQ(play.Game().BuyersSpawned, 0);
    play.engine.Advance(5.1f);
    EXPECT_EQ(BuyersInTheStreet(play).size(), 1u) << "a new scene counts afresh";
}

// A buyer can take several ways out before it is gone: its wait running out (it leaves 2.5 s later), a sale, the
// chat being closed, the player driving off. However many it takes, in whatever order and frames, it frees its
// place once, or keeps it when driving off was the first. A second buyer waits untouched throughout.
TEST(SpawnBuyer, ABuyerIsCountedOutOnceWhicheverWaysItLeaves) {
    enum Step { Talk, GiveUp, Sell, Leave, Drive, NextFrame };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int counted;  ///< BuyersSpawned once the buyer is gone
    } cases[] = {
        {"its wait runs out", {GiveUp, GiveUp}, 1},
        {"a sale, then its wait runs out", {Talk, Sell, GiveUp}, 1},
        {"its wait runs out, then a sale before it has gone", {GiveUp, NextFrame, Talk, Sell}, 1},
        {"its wait runs out, then the chat is left", {GiveUp, NextFrame, Talk, Leave}, 1},
        {"the chat left twice in one frame", {Talk, Leave, Leave}, 1},
        {"the chat left, and again a frame later", {Talk, Leave, NextFrame, Leave}, 1},
        {"a sale, then the chat closed", {Talk, Sell, Leave}, 1},
        {"the chat left, then a sale", {Talk, Leave, Sell}, 1},
        {"the chat left, then driving off", {Talk, Leave, Drive}, 1},
        {"its wait runs out, then driving off", {GiveUp, Drive}, 1},
        {"driving off, then the chat left", {Talk, Drive, Leave}, 2},
        {"driving off, then its wait runs out", {Drive, GiveUp}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayScene play;
        play.MarkVisited();
        play.Start();
        OwnCars(play, {"Car01"});
        GameManager& game = play.Game();
        UI_Manager& hud = play.Hud();
        // Stops the timed attempts, so only the two calls below and the buyer's own leaving can
        // change the count.
        game.CancelCalls("SpawnBuyerNearPlayer");
        game.SpawnBuyerNearPlayer();
        game.SpawnBuyerNearPlayer();
        auto buyers = BuyersInTheStreet(play);
        ASSERT_EQ(buyers.size(), 2u);
        // A Ref and not a plain pointer, since the buyer may be destroyed partway through the
        // steps and the Ref can then be tested for it.
        Ref<SceneObject> buyer = buyers[0]->SelfRef();
        ASSERT_EQ(game.BuyersSpawned, 2);
        CarObject(play, "Car01").Get<CarEntity>()->OnContactBegin(play.Walker());  // the card of the car for sale

        for (Step step : c.steps) {
            switch (step) {
                case Talk:  // the walker at the buyer, as its contact leaves it
                    game.HighlightedBuyer = buyer;
                    game.BuyerSeller = GameManager::kTalkingToBuyer;
                    hud.ChatWithSeller();
                    break;
                case GiveUp:
                    // The buyer can be gone by now, as in a case where an earlier step already
                    // removed it.
                    if (buyer) buyer->Get<selfDistruct>()->DestroyObj();
                    break;
                case Sell:
                    play.Inventory().SellCar();
                    break;
                case Leave:
                    hud.LeaveChat();
                    break;
                case Drive:
                    Highlight(play, CarObject(play, "Car16"));
                    game.RidePurchasedCar();
                    break;
                case NextFrame:
                    play.engine.Frame(1.0f / 60);
                    break;
            }
        }
        // Outlasts the 2.5 s a buyer takes to go after its wait runs out, so the slowest way out
        // is finished too.
        play.engine.Advance(3);
        EXPECT_FALSE(buyer);
        // Starting from 2, one freed place leaves 1. When Drive comes first the place is kept, so
        // {Talk, Drive, Leave} stays at 2, while {Talk, Leave, Drive} has already freed it and
        // ends at 1. A 0 would mean the same buyer was counted out twice.
        EXPECT_EQ(game.BuyersSpawned, c.counted);
    }
}

}  // namespace carlot::testing
