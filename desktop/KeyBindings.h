#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "desktop/KeyNames.h"

namespace carlot {

// What the player's keys do. The walking and the driving controls may share keys (W walks and drives); a key the
// player holds for one control does not also do another that works at the same time.
enum class PlayerAction {
    WalkForward,
    WalkBack,
    WalkLeft,
    WalkRight,
    Run,
    FreePointer,  ///< held: the mouse stops looking around and points at the HUD
    Throttle,
    BrakeReverse,
    SteerLeft,
    SteerRight,
    HandBrake,
    Pause,
    RecoverCar,
};
constexpr int kPlayerActionCount = 13;

// The player's keys for each action, two places each (the second may be empty). A change that would give one key
// two jobs at once, or take a key the window keeps for itself, is refused with a message for the player, and
// nothing changes.
class KeyBindings {
public:
    static constexpr int kSlots = 2;
    using Keys = std::array<int, kSlots>;

    KeyBindings();  ///< the defaults: W A S D and the arrows, Shift, Space, Esc and P, R, Alt

    const Keys& Of(PlayerAction action) const { return m_keys[Index(action)]; }
    // Puts `key` in place `slot` of `action`. Returns "" when done, else why not (what the key already does, or what
    // the window keeps it for). A key already in the action's other place moves here.
    std::string Bind(PlayerAction action, int slot, int key);
    // Empties place `slot`; an action keeps at least one key, so emptying its last one is refused.
    std::string Clear(PlayerAction action, int slot);
    void ResetToDefaults() { *this = KeyBindings(); }
    // Puts the keys as they are, unchecked, for reading saved keys back: FirstClash tells whether they fit.
    void SetUnchecked(PlayerAction action, const Keys& keys) { m_keys[Index(action)] = keys; }

    bool Is(PlayerAction action, int key) const;  ///< `key` is one of the action's keys
    // One of the action's keys is held; `held` is the keyboard's state by key.
    bool Held(PlayerAction action, std::span<const std::uint8_t> held) const;

    // "W, Up" for the panel and the store; KeysFromText reads it back, false on a name it does not know.
    std::string Text(PlayerAction action) const;
    static bool KeysFromText(std::string_view text, Keys& keys);
    // The first pair of actions that share a key while both work ("" when there is none), as a message.
    std::string FirstClash() const;

    static std::string_view Label(PlayerAction action);      ///< what the player reads: "Walk forward"
    static std::string_view StoreName(PlayerAction action);  ///< "walk-forward"
    // Why the window keeps `key` for itself, or "" when it can be bound.
    static std::string_view ReservedFor(int key);

    bool operator==(const KeyBindings&) const = default;

private:
    static int Index(PlayerAction action) { return static_cast<int>(action); }
    static bool AtTheSameTime(PlayerAction a, PlayerAction b);

    std::array<Keys, kPlayerActionCount> m_keys{};
};

}  // namespace carlot
