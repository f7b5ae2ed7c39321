#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

// Gives every button on screen a key, so the whole HUD can be played from the keyboard. A button whose layout
// declares its key always has that key, wherever it appears (of two on screen with the same key, the one drawn on
// top). Any other keeps the key it got for as long as it stays on screen; a new one gets the first letter of a word
// of its label when that key is free, else a digit, else any free letter, never one a declared button on screen
// has. Keys that move the player (W A S D) are never handed out. Two buttons on screen that declare one key and do
// the same thing share it (the route to the office on the car's card and in the dialog after a purchase): the key
// reads the same wherever the player meets that action.
class HotkeyAssigner {
public:
    struct Candidate {
        const void* Id;         ///< the button's identity for this frame
        std::string Label;      ///< what the button reads, tags removed
        char Declared = '\0';   ///< the key its layout gives it
        std::string Does = {};  ///< what a press does, for sharing a declared key; empty: shares with none
    };

    // The buttons on screen this frame, in drawing order. Returns each one's key ('\0' when every key is taken).
    std::map<const void*, char> Assign(const std::vector<Candidate>& buttons);

    char KeyOf(const void* id) const;
    // The button a press of `key` goes to: of buttons sharing it, the one drawn on top. nullptr when none has it.
    const void* ButtonFor(char key) const;

    static bool IsReserved(char key);

private:
    std::map<const void*, char> m_keys;
    std::map<char, const void*> m_pressed;  ///< each key's button, the topmost of those sharing it
};

}  // namespace carlot
