#include <gtest/gtest.h>

#include <vector>

#include "desktop/InputMapper.h"

namespace carlot {
namespace {

// The keys as the player bound them: walking on I leaves W to the car alone.
TEST(InputMapper, KeysFollowThePlayersBindingsForWalkingOrDriving) {
    KeyBindings keys;
    constexpr int kI = 12, kW = 26;
    ASSERT_EQ(keys.Bind(PlayerAction::WalkForward, 0, kI), "");
    std::vector<std::uint8_t> held(keys::kCount, 0);
    held[kW] = 1;
    held[keys::kLeftShift] = 1;
    held[keys::kSpace] = 1;
    InputState walking = InputMapper::FromKeys(keys, held, false);
    EXPECT_FALSE(walking.Forward);
    EXPECT_TRUE(walking.Run);
    EXPECT_FALSE(walking.HandBrake);
    InputState driving = InputMapper::FromKeys(keys, held, true);
    EXPECT_TRUE(driving.Forward);
    EXPECT_TRUE(driving.HandBrake);
    EXPECT_FALSE(driving.Run);
    held[kI] = 1;
    EXPECT_TRUE(InputMapper::FromKeys(keys, held, false).Forward);
    EXPECT_FALSE(InputMapper::FromKeys(keys, std::vector<std::uint8_t>(4, 1), false).Forward);  // a short state
}

TEST(InputMapper, PedalsBrakeWhileRollingAndReverseAtAStandstill) {
    InputState forward, back, both, trigger;
    forward.Forward = true;
    back.Back = true;
    both.Forward = both.Back = true;
    trigger.Decelerate = 0.5f;
    const struct {
        const char* name;
        const InputState& input;
        float speedKmh, throttle, brake;
    } cases[] = {
        {"forward from rest", forward, 0, 1, 0}, {"forward while reversing", forward, -10, 0, 1},
        {"back while driving", back, 40, 0, 1},  {"back at a standstill", back, 0.5f, -1, 0},
        {"both pedals", both, 20, 0, 1},         {"half left trigger at rest", trigger, 0, -0.5f, 0},
        {"nothing", InputState{}, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriveCommand d = InputMapper::Drive(c.input, c.speedKmh);
        EXPECT_FLOAT_EQ(d.Throttle, c.throttle);
        EXPECT_FLOAT_EQ(d.Brake, c.brake);
    }
}

TEST(InputMapper, SteeringAndMovingMixKeysAndStickWithinRange) {
    InputState input;
    input.Right = true;
    input.MoveX = 0.7f;
    input.HandBrake = true;
    DriveCommand d = InputMapper::Drive(input, 50);
    EXPECT_FLOAT_EQ(d.Steer, 1);
    EXPECT_TRUE(d.HandBrake);
    input.Left = true;  // left and right cancel; the stick remains
    EXPECT_FLOAT_EQ(InputMapper::Drive(input, 50).Steer, 0.7f);

    InputState walk;
    walk.Forward = walk.Left = walk.Run = true;
    WalkCommand w = InputMapper::Walk(walk, {}, 1 / 60.0f);
    EXPECT_FLOAT_EQ(w.Forward, 1);
    EXPECT_FLOAT_EQ(w.Right, -1);
    EXPECT_TRUE(w.Run);
}

// The turn a player feels: 0.12 degrees per pixel of mouse at sensitivity 1, 140 degrees a second at full stick.
TEST(InputMapper, LookFollowsSensitivityInvertAndFrameTime) {
    InputState mouse;
    mouse.MouseX = 10;
    mouse.MouseY = 5;  // moved down: look down
    WalkCommand normal = InputMapper::Walk(mouse, {1, false}, 1 / 60.0f);
    EXPECT_FLOAT_EQ(normal.Yaw, 1.2f);
    EXPECT_FLOAT_EQ(normal.Pitch, -0.6f);
    WalkCommand inverted = InputMapper::Walk(mouse, {2, true}, 1 / 60.0f);
    EXPECT_FLOAT_EQ(inverted.Yaw, 2.4f);
    EXPECT_FLOAT_EQ(inverted.Pitch, 1.2f);

    InputState stick;
    stick.LookX = 1;
    EXPECT_FLOAT_EQ(InputMapper::Walk(stick, {}, 0.5f / 60).Yaw, 140 * 0.5f / 60);
    // A frame that stalled for two seconds turns no more than a tenth of a second would.
    EXPECT_FLOAT_EQ(InputMapper::Walk(stick, {}, 2).Yaw, 14);
}

}  // namespace
}  // namespace carlot
