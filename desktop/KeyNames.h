#pragma once

#include <string>
#include <string_view>

namespace carlot {

// Keys are named by their place on the keyboard (the USB scan codes SDL uses), so a binding stays on the same key
// whatever the keyboard layout prints on it. 0 is no key.
namespace keys {
constexpr int kNone = 0;
constexpr int kA = 4;  ///< A to Z follow in order
constexpr int kZ = 29;
constexpr int k1 = 30;  ///< 1 to 9 follow, then 0
constexpr int k0 = 39;
constexpr int kEnter = 40;
constexpr int kEscape = 41;
constexpr int kBackspace = 42;
constexpr int kTab = 43;
constexpr int kSpace = 44;
constexpr int kMinus = 45;
constexpr int kEquals = 46;
constexpr int kF1 = 58;  ///< F1 to F12 follow in order
constexpr int kF11 = 68;
constexpr int kRight = 79;
constexpr int kLeft = 80;
constexpr int kDown = 81;
constexpr int kUp = 82;
constexpr int kKeypadMinus = 86;
constexpr int kKeypadPlus = 87;
constexpr int kKeypadEnter = 88;
constexpr int kLeftCtrl = 224;
constexpr int kLeftShift = 225;
constexpr int kLeftAlt = 226;
constexpr int kRightCtrl = 228;
constexpr int kRightShift = 229;
constexpr int kRightAlt = 230;
constexpr int kCount = 512;  ///< scan codes are below this
}  // namespace keys

// The name the player reads ("W", "Left Shift", "Keypad 4"), also the name a binding is saved under; "" for a key
// the game does not name (it cannot be bound).
std::string KeyName(int key);
// The key of a name KeyName gives, or keys::kNone.
int KeyFromName(std::string_view name);

}  // namespace carlot
