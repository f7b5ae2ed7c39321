#include <gtest/gtest.h>

#include <cmath>

#include "platform/visuals/Tween.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::Frames;
using testing::QuietOptions;
constexpr float kFrame = 1 / 60.0f;

TEST(Tween, AMoveTakesItsDurationInGameTimeAndFreezesWhileTimeIsStopped) {
    Engine engine(QuietOptions());
    auto& lift = engine.ActiveScene().Create("Lift");
    lift.SetPosition({4, 0, -3});
    Tween& move = Tween::Move(lift, Tween::Axis::Y, 2.5f, 3);

    // Half of the move's 180 frames, so half of the 2.5 units.
    Frames(engine, 90);
    EXPECT_NEAR(lift.Position().y, 1.25f, 1e-4f);
    engine.Clock().TimeScale = 0;  // the pause panel
    Frames(engine, 600);
    EXPECT_NEAR(lift.Position().y, 1.25f, 1e-4f);
    EXPECT_TRUE(move.IsPlaying());
    engine.Clock().TimeScale = 1;
    // With the 90 frames before the pause this makes 179 of 180; the 600 stopped frames count for
    // nothing.
    Frames(engine, 89);
    EXPECT_FALSE(move.IsComplete()) << "one frame before the end";
    Frames(engine, 1);
    EXPECT_TRUE(move.IsComplete());
    EXPECT_EQ(lift.Position(), (Vec3{4, 2.5f, -3})) << "the end is exact and only Y moved";
    Frames(engine, 60);
    EXPECT_EQ(lift.Position().y, 2.5f);
}

TEST(Tween, PlayPauseAndRewindLikeTheRepairBayLifts) {
    Engine engine(QuietOptions());
    auto& lift = engine.ActiveScene().Create("Lift");
    auto& tween = lift.Add<Tween>();
    // Axis and play-on-start are left at their defaults, which the checks show to be Y and off.
    tween.EndValue = 2;
    tween.Duration = 2;
    engine.Frame(kFrame);
    EXPECT_EQ(lift.Position().y, 0) << "a scene tween waits to be played";

    tween.Play();
    Frames(engine, 60);
    EXPECT_NEAR(lift.Position().y, 1, 1e-4f);
    tween.Pause();
    Frames(engine, 60);
    EXPECT_NEAR(lift.Position().y, 1, 1e-4f);
    tween.Play();  // resumes where it was
    Frames(engine, 60);
    EXPECT_EQ(lift.Position().y, 2);
    EXPECT_TRUE(tween.IsComplete());
    tween.Play();
    Frames(engine, 10);
    EXPECT_EQ(lift.Position().y, 2) << "a completed tween stays at its end";

    tween.Rewind();  // the lifts jump back down
    EXPECT_EQ(lift.Position().y, 0);
    EXPECT_FALSE(tween.IsPlaying());
    Frames(engine, 10);
    EXPECT_EQ(lift.Position().y, 0);
    tween.Play();  // the next repair lifts again from the floor
    Frames(engine, 120);
    EXPECT_EQ(lift.Position().y, 2);
}

TEST(Tween, SnappingKeepsEveryPositionOnWholeUnitsInLocalOrWorldSpace) {
    Engine engine(QuietOptions());
    Scene& scene = engine.ActiveScene();
    auto& stage = scene.Create("Stage");
    stage.SetPosition({1000, 5, 0});
    auto& car = scene.Create("Car", &stage);
    car.SetLocalPosition({-1700, 0, 3});
    auto& door = scene.Create("Door");
    door.SetPosition({2, 0.5f, 0});

    // The end -1735.75 rounds to -1736, which under a stage at x = 1000 is -736 in the world. The
    // door starts at 0.5, so even its first step has to land on a whole number.
    Tween::MoveLocal(car, Tween::Axis::X, -1735.75f, 0.2f, true);
    Tween::Move(door, Tween::Axis::Y, -5, 2, true);
    // 130 frames run past the longer move's 120, so the end values can be checked afterwards.
    for (int i = 0; i < 130; ++i) {
        engine.Frame(kFrame);
        ASSERT_EQ(car.LocalPosition().x, std::round(car.LocalPosition().x)) << "frame " << i;
        ASSERT_EQ(door.Position().y, std::round(door.Position().y)) << "frame " << i;
    }
    EXPECT_EQ(car.LocalPosition(), (Vec3{-1736, 0, 3})) << "the end value is snapped too";
    EXPECT_EQ(car.Position(), (Vec3{-736, 5, 3}));
    EXPECT_EQ(door.Position(), (Vec3{2, -5, 0}));
}

TEST(Tween, BrushesSwingToAndFroUntilPaused) {
    Engine engine(QuietOptions());
    auto& brush = engine.ActiveScene().Create("Brush");
    auto& tween = brush.Add<Tween>();
    tween.MoveAxis = Tween::Axis::X;
    tween.EndValue = 1;
    tween.Duration = 1;
    // With -1 the tween keeps looping and does not complete; Yoyo makes it run back instead of
    // jumping to the start.
    tween.Loops = -1;
    tween.Yoyo = true;
    tween.PlayOnStart = true;
    // The other 60 frames take it to 1; 30 more bring it back to 0.5 and another 30 to 0.
    Frames(engine, 61);  // the first frame starts it
    EXPECT_NEAR(brush.Position().x, 1, 1e-4f);
    Frames(engine, 30);
    EXPECT_NEAR(brush.Position().x, 0.5f, 1e-4f);
    Frames(engine, 30);
    EXPECT_NEAR(brush.Position().x, 0, 1e-4f);
    Frames(engine, 15);
    tween.Pause();
    float held = brush.Position().x;
    Frames(engine, 60);
    EXPECT_EQ(brush.Position().x, held);
    EXPECT_FALSE(tween.IsComplete());
}

TEST(Tween, AnotherMoveAlongTheSameAxisReplacesTheFirst) {
    Engine engine(QuietOptions());
    auto& door = engine.ActiveScene().Create("Door");
    Tween::Move(door, Tween::Axis::Y, -5, 2);
    Frames(engine, 60);
    // The first move has reached -2.5 after one of its two seconds. This one starts there, so 30
    // frames later the door is at -1.25. The X move below is on another axis and runs beside it,
    // which makes two tweens.
    Tween::Move(door, Tween::Axis::Y, 0, 1);
    Tween::Move(door, Tween::Axis::X, 3, 1);
    EXPECT_EQ(door.GetAll<Tween>().size(), 2u);
    Frames(engine, 30);
    EXPECT_NEAR(door.Position().y, -1.25f, 1e-4f) << "back up from where the first move left it";
    Frames(engine, 30);
    EXPECT_EQ(door.Position(), (Vec3{3, 0, 0}));
}

TEST(Tween, ScenesWireItsOperationsByName) {
    Engine engine(QuietOptions());
    auto& lift = engine.ActiveScene().Create("Lift");
    auto& tween = lift.Add<Tween>();
    EXPECT_EQ(CallOperation(tween, "Play"), "");
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(CallOperation(tween, "Pause"), "");
    EXPECT_EQ(CallOperation(tween, "Rewind"), "");
    EXPECT_FALSE(tween.IsPlaying());
}

}  // namespace
}  // namespace carlot
