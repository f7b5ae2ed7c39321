#pragma once

#include <cstdint>
#include <span>

#include "desktop/KeyBindings.h"

namespace carlot {

// What the player's hands do this frame, from keyboard, mouse and game controller together. Sticks and triggers
// are -1..1 and 0..1 after their dead zones; mouse movement is in pixels.
struct InputState {
    bool Forward = false, Back = false, Left = false, Right = false;  ///< W S A D or the arrows, unless rebound
    bool Run = false;                                                 ///< Shift, or the controller's left stick pressed
    bool HandBrake = false;                                           ///< Space, or the controller's A button
    float MouseX = 0, MouseY = 0;  ///< pixels moved, right and down; only while the pointer is taken for looking
    float MoveX = 0, MoveY = 0;    ///< left stick, right and up
    float LookX = 0, LookY = 0;    ///< right stick, right and up
    float Accelerate = 0;          ///< right trigger
    float Decelerate = 0;          ///< left trigger
};

// The player's look settings (saved by DesktopSettings).
struct LookSettings {
    float MouseSensitivity = 1;  ///< times the base rate
    bool InvertY = false;
    bool operator==(const LookSettings&) const = default;
};

struct WalkCommand {
    float Forward = 0, Right = 0;
    bool Run = false;
    float Yaw = 0, Pitch = 0;  ///< degrees to turn now: right, and up
};

struct DriveCommand {
    float Throttle = 0, Brake = 0, Steer = 0;
    bool HandBrake = false;
};

// Turns the player's hands into the walker's and the car's input.
class InputMapper {
public:
    static constexpr float kMouseDegreesPerPixel = 0.12f;
    static constexpr float kStickDegreesPerSecond = 140;
    static constexpr float kReverseBelowKmh = 1;  ///< slower than this, the brake pedal reverses

    // The keyboard's part of the input: the walking keys, or the driving ones while the player drives. `held` is the
    // keyboard's state by key.
    static InputState FromKeys(const KeyBindings& keys, std::span<const std::uint8_t> held, bool driving);
    static WalkCommand Walk(const InputState& input, const LookSettings& look, float realSeconds);
    // Back and the left trigger brake while the car rolls forward and reverse once it stands; pressing forward
    // while rolling backwards brakes first in the same way.
    static DriveCommand Drive(const InputState& input, float speedKmh);
};

}  // namespace carlot
