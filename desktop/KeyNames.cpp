/*
 * Turns key codes into names and back, with one set of rules serving both ways. KeyName works out
 * letters, digits, function keys and keypad digits from their place in a run, then looks up the
 * rest in a table. KeyFromName has no table of its own: it asks KeyName about each code in turn
 * and stops at the first match, so two keys must not share a name.
 */
#include "desktop/KeyNames.h"

#include <array>
#include <utility>

namespace carlot {

namespace {

struct NamedKey {
    int Key;
    const char* Name;
};

// Everything past letters, digits and function keys that a player might want for a control. No name has a comma:
// a binding's keys are saved as names separated by commas.
constexpr NamedKey kOtherKeys[] = {
    {keys::kEnter, "Enter"},
    {keys::kEscape, "Esc"},
    {keys::kBackspace, "Backspace"},
    {keys::kTab, "Tab"},
    {keys::kSpace, "Space"},
    {keys::kMinus, "Minus"},
    {keys::kEquals, "Equals"},
    {47, "Left Bracket"},
    {48, "Right Bracket"},
    {49, "Backslash"},
    {51, "Semicolon"},
    {52, "Apostrophe"},
    {53, "Backquote"},
    {54, "Comma"},
    {55, "Period"},
    {56, "Slash"},
    {57, "Caps Lock"},
    {73, "Insert"},
    {74, "Home"},
    {75, "Page Up"},
    {76, "Delete"},
    {77, "End"},
    {78, "Page Down"},
    {keys::kRight, "Right"},
    {keys::kLeft, "Left"},
    {keys::kDown, "Down"},
    {keys::kUp, "Up"},
    {84, "Keypad Divide"},
    {85, "Keypad Times"},
    {keys::kKeypadMinus, "Keypad Minus"},
    {keys::kKeypadPlus, "Keypad Plus"},
    {keys::kKeypadEnter, "Keypad Enter"},
    {99, "Keypad Period"},
    {keys::kLeftCtrl, "Left Ctrl"},
    {keys::kLeftShift, "Left Shift"},
    {keys::kLeftAlt, "Left Alt"},
    {keys::kRightCtrl, "Right Ctrl"},
    {keys::kRightShift, "Right Shift"},
    {keys::kRightAlt, "Right Alt"},
};

constexpr int kKeypad1 = 89, kKeypad0 = 98;

}  // namespace

std::string KeyName(int key) {
    if (key >= keys::kA && key <= keys::kZ) return std::string(1, static_cast<char>('A' + (key - keys::kA)));
    // The digit 0 comes after 9 in the codes, so it can't be counted up from '1': code 31 gives
    // "2", code 39 gives "0".
    if (key >= keys::k1 && key <= keys::k0)
        return std::string(1, key == keys::k0 ? '0' : static_cast<char>('1' + (key - keys::k1)));
    if (key >= keys::kF1 && key < keys::kF1 + 12) return "F" + std::to_string(key - keys::kF1 + 1);
    // The keypad also runs from 1 to 9 and then 0: code 92 is 89 + 3, so "Keypad 4".
    if (key >= kKeypad1 && key <= kKeypad0)
        return std::string("Keypad ") + (key == kKeypad0 ? '0' : static_cast<char>('1' + (key - kKeypad1)));
    for (const NamedKey& named : kOtherKeys)
        if (named.Key == key) return named.Name;
    return {};
}

int KeyFromName(std::string_view name) {
    // Codes without a name give "" too, so an empty name would otherwise match the first of them,
    // code 1.
    if (name.empty()) return keys::kNone;
    for (int key = 1; key < keys::kCount; ++key)
        if (KeyName(key) == name) return key;
    return keys::kNone;
}

}  // namespace carlot
