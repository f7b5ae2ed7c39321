/*
 * Checks how keys are bound to player actions: the defaults, the refusals, rebinding and the text
 * form. An action has two slots, and the same key may serve two actions as long as they are not in
 * use at the same time. Bind and Clear answer with an empty string on success and with the
 * sentence explaining the refusal otherwise, so the tests compare that text directly. A
 * default-constructed KeyBindings serves as the reference for unchanged or reset bindings.
 */
#include <gtest/gtest.h>

#include "desktop/KeyBindings.h"

namespace carlot {
namespace {

// Key codes as plain numbers; the name table must agree with them, as the texts below expect "W"
// for 26 and "I" for 12.
constexpr int kW = 26, kI = 12, kP = 19, kR = 21;

// W and Up appear under both WalkForward and Throttle, yet FirstClash stays empty, because walking
// and driving do not count as simultaneous.
TEST(KeyBindings, DefaultsShareTheMovingKeysBetweenWalkingAndDriving) {
    KeyBindings keys;
    EXPECT_EQ(keys.Text(PlayerAction::WalkForward), "W, Up");
    EXPECT_EQ(keys.Text(PlayerAction::Throttle), "W, Up");
    EXPECT_EQ(keys.Text(PlayerAction::BrakeReverse), "S, Down");
    EXPECT_EQ(keys.Text(PlayerAction::Run), "Left Shift, Right Shift");
    EXPECT_EQ(keys.Text(PlayerAction::HandBrake), "Space");
    EXPECT_EQ(keys.Text(PlayerAction::Pause), "Esc, P");
    EXPECT_EQ(keys.Text(PlayerAction::RecoverCar), "R");
    EXPECT_EQ(keys.Text(PlayerAction::FreePointer), "Left Alt, Right Alt");
    EXPECT_EQ(keys.FirstClash(), "");
}

// Two kinds of refusal: a key held by an action in use at the same time, where the text names that
// action, and a key that can't be bound at all, whatever the action. Code 300 gets the general
// wording without a key name.
TEST(KeyBindings, AKeyWithAnotherJobAtTheSameTimeIsRefusedAndNothingChanges) {
    const struct {
        PlayerAction action;
        int slot, key;
        std::string refusal;
    } cases[] = {
        {PlayerAction::Run, 0, kW,
         "W is already the key for Walk forward: pick another key, or change Walk forward "
         "first"},
        {PlayerAction::HandBrake, 1, keys::kEscape,
         "Esc is already the key for Pause: pick another key, or change "
         "Pause first"},
        {PlayerAction::RecoverCar, 0, keys::kSpace,
         "Space is already the key for Hand-brake: pick another key, or "
         "change Hand-brake first"},
        {PlayerAction::Pause, 1, kW,
         "W is already the key for Walk forward: pick another key, or change Walk "
         "forward first"},
        {PlayerAction::Throttle, 0, keys::kF11, "F11 cannot be used: it switches between fullscreen and a window"},
        {PlayerAction::SteerLeft, 0, keys::kKeypadEnter, "Keypad Enter cannot be used: it confirms what you type"},
        {PlayerAction::WalkBack, 0, keys::kMinus, "Minus cannot be used: it moves the slider you picked"},
        {PlayerAction::WalkBack, 0, 300, "That key cannot be used for a control: pick another one"},
    };
    // Fresh bindings for each case, so the comparison with the defaults proves that this one
    // refused Bind left both slots alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        KeyBindings keys;
        EXPECT_EQ(keys.Bind(c.action, c.slot, c.key), c.refusal);
        EXPECT_EQ(keys, KeyBindings());
    }
}

// The steps build on each other, so their order matters: each Bind or Clear starts from what the
// previous ones left.
TEST(KeyBindings, RebindingMovesClearsAndResets) {
    KeyBindings keys;
    // Walking and driving never work together: the hand-brake may be Shift, which runs on foot.
    EXPECT_EQ(keys.Bind(PlayerAction::HandBrake, 1, keys::kLeftShift), "");
    // Replacing slot 1 takes P away from Pause, which is what lets RecoverCar have P in the next
    // Bind.
    EXPECT_EQ(keys.Bind(PlayerAction::Pause, 1, keys::kF1), "");
    EXPECT_EQ(keys.Text(PlayerAction::Pause), "Esc, F1");
    EXPECT_EQ(keys.Bind(PlayerAction::RecoverCar, 1, kP), "");   // P was pause's until a moment ago
    EXPECT_EQ(keys.Bind(PlayerAction::WalkForward, 1, kW), "");  // a key of the same control moves
    // W was in slot 0; binding it to slot 1 empties slot 0 instead of holding the key twice.
    EXPECT_EQ(keys.Of(PlayerAction::WalkForward), (KeyBindings::Keys{keys::kNone, kW}));
    EXPECT_EQ(keys.Bind(PlayerAction::WalkForward, 0, kI), "");

    EXPECT_EQ(keys.Clear(PlayerAction::WalkForward, 1), "");
    EXPECT_EQ(keys.Text(PlayerAction::WalkForward), "I");
    EXPECT_EQ(keys.Clear(PlayerAction::WalkForward, 0),
              "Walk forward needs a key: give it another one before taking "
              "this one away");
    EXPECT_EQ(keys.Text(PlayerAction::WalkForward), "I");
    EXPECT_EQ(keys.FirstClash(), "");

    keys.ResetToDefaults();
    EXPECT_EQ(keys, KeyBindings());
    EXPECT_TRUE(keys.Is(PlayerAction::RecoverCar, kR));
}

// Spaces around names are ignored and a repeated key is stored once, leaving the second slot
// empty. An unknown name, a third key, a key that can't be bound or an empty text makes the whole
// read fail.
TEST(KeyBindings, ReadsBackOnlyKeysItKnows) {
    const struct {
        const char* text;
        bool read;
        KeyBindings::Keys keys;
    } cases[] = {
        {"Left Shift, Right Shift", true, {keys::kLeftShift, keys::kRightShift}},
        {"Keypad 4", true, {92, keys::kNone}},
        {" Comma ,Period", true, {54, 55}},
        {"W, W", true, {kW, keys::kNone}},
        {"Shift", false, {}},
        {"W, Up, Down", false, {}},
        {"F11", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KeyBindings::Keys keys{};
        EXPECT_EQ(KeyBindings::KeysFromText(c.text, keys), c.read);
        if (c.read) {
            EXPECT_EQ(keys, c.keys);
        }
    }
    // Codes without a name are skipped. Each named one must come back as itself, so two codes
    // sharing a name would fail here.
    for (int key = 1; key < keys::kCount; ++key) {
        if (std::string name = KeyName(key); !name.empty()) {
            EXPECT_EQ(KeyFromName(name), key) << name;
        }
    }
}

}  // namespace
}  // namespace carlot
