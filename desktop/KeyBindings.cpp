/*
 * Keeps the keys bound to each player action and answers whether an action's key is held. One
 * constant table gives every action its labels, its default keys and when it works, and the
 * constructor fills the bindings from it. Bind and Clear change one slot at a time and report a
 * refusal as a sentence for the player, an empty string meaning success. KeysFromText parses a
 * single action's keys without looking at the others, so clashes between actions read that way
 * show up only through FirstClash.
 */
#include "desktop/KeyBindings.h"

#include <algorithm>

namespace carlot {

namespace {

enum class When { Walking, Driving, Always };

struct ActionInfo {
    PlayerAction Action;
    const char* Label;
    const char* StoreName;
    When Works;
    KeyBindings::Keys Defaults;
};

// Rows must stand in the order of PlayerAction's values, because Info uses the action as an index;
// FirstClash also pairs row a with m_keys[a].
constexpr ActionInfo kActions[kPlayerActionCount] = {
    {PlayerAction::WalkForward, "Walk forward", "walk-forward", When::Walking, {26, keys::kUp}},
    {PlayerAction::WalkBack, "Walk back", "walk-back", When::Walking, {22, keys::kDown}},
    {PlayerAction::WalkLeft, "Walk left", "walk-left", When::Walking, {4, keys::kLeft}},
    {PlayerAction::WalkRight, "Walk right", "walk-right", When::Walking, {7, keys::kRight}},
    {PlayerAction::Run, "Run", "run", When::Walking, {keys::kLeftShift, keys::kRightShift}},
    {PlayerAction::FreePointer,
     "Free the mouse (hold)",
     "free-mouse",
     When::Walking,
     {keys::kLeftAlt, keys::kRightAlt}},
    {PlayerAction::Throttle, "Drive", "drive", When::Driving, {26, keys::kUp}},
    {PlayerAction::BrakeReverse, "Brake / reverse", "brake-reverse", When::Driving, {22, keys::kDown}},
    {PlayerAction::SteerLeft, "Steer left", "steer-left", When::Driving, {4, keys::kLeft}},
    {PlayerAction::SteerRight, "Steer right", "steer-right", When::Driving, {7, keys::kRight}},
    {PlayerAction::HandBrake, "Hand-brake", "hand-brake", When::Driving, {keys::kSpace, keys::kNone}},
    {PlayerAction::Pause, "Pause", "pause", When::Always, {keys::kEscape, 19}},
    {PlayerAction::RecoverCar, "Recover car", "recover-car", When::Always, {21, keys::kNone}},
};

const ActionInfo& Info(PlayerAction action) {
    return kActions[static_cast<int>(action)];
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

KeyBindings::KeyBindings() {
    for (const ActionInfo& info : kActions) m_keys[Index(info.Action)] = info.Defaults;
}

// All checks come before the first write, so a refused key leaves the bindings as they were. On
// success the slot's former key is replaced.
std::string KeyBindings::Bind(PlayerAction action, int slot, int key) {
    if (slot < 0 || slot >= kSlots) return "there is no place " + std::to_string(slot) + " for a key";
    const std::string name = KeyName(key);
    if (name.empty()) return "That key cannot be used for a control: pick another one";
    if (auto why = ReservedFor(key); !why.empty()) return name + " cannot be used: " + std::string(why);
    for (const ActionInfo& other : kActions) {
        // Only actions that can work at the same moment compete for a key, which lets walking
        // forward and driving share their defaults.
        if (other.Action == action || !AtTheSameTime(action, other.Action) || !Is(other.Action, key)) continue;
        return name + " is already the key for " + other.Label + ": pick another key, or change " + other.Label +
               " first";
    }
    Keys& keys = m_keys[Index(action)];
    // A key the action already has moves instead of being doubled: binding the right Shift to slot
    // 0 of Run's defaults leaves slot 1 empty.
    for (int& k : keys)
        if (k == key) k = keys::kNone;
    keys[slot] = key;
    return {};
}

// Emptying an empty slot succeeds, but an action's last key is refused so that it can still be
// triggered.
std::string KeyBindings::Clear(PlayerAction action, int slot) {
    if (slot < 0 || slot >= kSlots) return "there is no place " + std::to_string(slot) + " for a key";
    Keys& keys = m_keys[Index(action)];
    if (keys[slot] == keys::kNone) return {};
    bool another = false;
    for (int i = 0; i < kSlots; ++i) another = another || (i != slot && keys[i] != keys::kNone);
    if (!another) return std::string(Label(action)) + " needs a key: give it another one before taking this one away";
    keys[slot] = keys::kNone;
    return {};
}

bool KeyBindings::Is(PlayerAction action, int key) const {
    // Empty slots hold kNone, so without this check a search for it would match them.
    if (key == keys::kNone) return false;
    const Keys& keys = Of(action);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool KeyBindings::Held(PlayerAction action, std::span<const std::uint8_t> held) const {
    // Keys beyond the end of `held` count as not pressed, so a short or empty span is never read
    // out of bounds.
    for (int key : Of(action))
        if (key > 0 && static_cast<std::size_t>(key) < held.size() && held[static_cast<std::size_t>(key)]) return true;
    return false;
}

std::string KeyBindings::Text(PlayerAction action) const {
    std::string text;
    for (int key : Of(action)) {
        if (key == keys::kNone) continue;
        if (!text.empty()) text += ", ";
        text += KeyName(key);
    }
    return text;
}

// Reads a comma-separated list such as Text writes. `keys` is assigned only once the whole list is
// accepted, so a failure leaves the caller's value alone.
bool KeyBindings::KeysFromText(std::string_view text, Keys& keys) {
    Keys read{};
    int count = 0;
    while (true) {
        auto comma = text.find(',');
        std::string_view name = Trimmed(text.substr(0, comma));
        int key = KeyFromName(name);
        // The slot count is tested before duplicates are dropped, so a name following a full list
        // fails even if it repeats an earlier one.
        if (key == keys::kNone || !ReservedFor(key).empty() || count == kSlots) return false;
        if (std::find(read.begin(), read.end(), key) == read.end()) read[count++] = key;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    keys = read;
    return true;
}

// Compares each pair of actions once and returns the first shared key as a sentence, or an empty
// string if there is none.
std::string KeyBindings::FirstClash() const {
    for (int a = 0; a < kPlayerActionCount; ++a)
        for (int b = a + 1; b < kPlayerActionCount; ++b) {
            if (!AtTheSameTime(kActions[a].Action, kActions[b].Action)) continue;
            for (int key : m_keys[a])
                if (Is(kActions[b].Action, key))
                    return KeyName(key) + " is the key for both " + kActions[a].Label + " and " + kActions[b].Label;
        }
    return {};
}

std::string_view KeyBindings::Label(PlayerAction action) {
    return Info(action).Label;
}

std::string_view KeyBindings::StoreName(PlayerAction action) {
    return Info(action).StoreName;
}

std::string_view KeyBindings::ReservedFor(int key) {
    switch (key) {
        case keys::kF11:
            return "it switches between fullscreen and a window";
        case keys::kEnter:
        case keys::kKeypadEnter:
            return "it confirms what you type";
        case keys::kBackspace:
            return "it deletes what you type";
        case keys::kMinus:
        case keys::kEquals:
        case keys::kKeypadMinus:
        case keys::kKeypadPlus:
            return "it moves the slider you picked";
        default:
            return {};
    }
}

// Always overlaps with everything, so the pause key can serve neither walking nor driving.
bool KeyBindings::AtTheSameTime(PlayerAction a, PlayerAction b) {
    When wa = Info(a).Works, wb = Info(b).Works;
    return wa == When::Always || wb == When::Always || wa == wb;
}

}  // namespace carlot
