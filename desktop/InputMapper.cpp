/*
 * Turns one frame's input into walking and driving commands, keeping no state between calls.
 * FromKeys reads the held keys into an InputState and leaves its mouse, stick and trigger fields
 * at zero. Walk and Drive each build a command from such a state, merging keys with analog values
 * and clamping the result.
 */
#include "desktop/InputMapper.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {
// Opposite keys cancel out, and a key and the stick together never pass full: 1 + 0.5 gives 1,
// while -1 + 0.5 gives -0.5.
float Axis(bool negative, bool positive, float analog) {
    float keys = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
    return std::clamp(keys + analog, -1.0f, 1.0f);
}
}  // namespace

InputState InputMapper::FromKeys(const KeyBindings& keys, std::span<const std::uint8_t> held, bool driving) {
    InputState in;
    auto down = [&](PlayerAction action) { return keys.Held(action, held); };
    if (driving) {
        in.Forward = down(PlayerAction::Throttle);
        in.Back = down(PlayerAction::BrakeReverse);
        in.Left = down(PlayerAction::SteerLeft);
        in.Right = down(PlayerAction::SteerRight);
        in.HandBrake = down(PlayerAction::HandBrake);
    } else {
        in.Forward = down(PlayerAction::WalkForward);
        in.Back = down(PlayerAction::WalkBack);
        in.Left = down(PlayerAction::WalkLeft);
        in.Right = down(PlayerAction::WalkRight);
        in.Run = down(PlayerAction::Run);
    }
    return in;
}

WalkCommand InputMapper::Walk(const InputState& input, const LookSettings& look, float realSeconds) {
    WalkCommand c;
    c.Forward = Axis(input.Back, input.Forward, input.MoveY);
    c.Right = Axis(input.Left, input.Right, input.MoveX);
    c.Run = input.Run;
    float sensitivity = std::isfinite(look.MouseSensitivity) ? std::max(0.0f, look.MouseSensitivity) : 1.0f;
    float seconds = std::clamp(realSeconds, 0.0f, 0.1f);  // a stalled frame must not spin the view
    // Mouse movement is already a distance, so only the stick's rate is multiplied by time: 10
    // pixels turn 1.2 degrees at sensitivity 1, a full stick held for 0.05 s turns 7.
    float up = -input.MouseY * kMouseDegreesPerPixel * sensitivity + input.LookY * kStickDegreesPerSecond * seconds;
    c.Yaw = input.MouseX * kMouseDegreesPerPixel * sensitivity + input.LookX * kStickDegreesPerSecond * seconds;
    c.Pitch = look.InvertY ? -up : up;
    return c;
}

DriveCommand InputMapper::Drive(const InputState& input, float speedKmh) {
    DriveCommand c;
    float forward = std::max(input.Forward ? 1.0f : 0.0f, std::clamp(input.Accelerate, 0.0f, 1.0f));
    float back = std::max(input.Back ? 1.0f : 0.0f, std::clamp(input.Decelerate, 0.0f, 1.0f));
    if (forward > 0 && back > 0) {
        c.Brake = back;  // both pedals: the brake wins
    } else if (forward > 0) {
        if (speedKmh < -kReverseBelowKmh)
            c.Brake = forward;
        else
            c.Throttle = forward;
    } else if (back > 0) {
        // At 20 km/h back brakes; at 1 km/h or below, rolling backwards included, it becomes
        // negative throttle.
        if (speedKmh > kReverseBelowKmh)
            c.Brake = back;
        else
            c.Throttle = -back;
    }
    c.Steer = Axis(input.Left, input.Right, input.MoveX);
    c.HandBrake = input.HandBrake;
    return c;
}

}  // namespace carlot
