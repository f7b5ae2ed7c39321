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
// has. Keys that move the player (W A S D) are never handed out.
class HotkeyAssigner {
public:
    struct Candidate {
        const void* Id;        ///< the button's identity for this frame
        std::string Label;     ///< what the button reads, tags removed
        char Declared = '\0';  ///< the key its layout gives it
    };

    // The buttons on screen this frame, in drawing order. Returns each one's key ('\0' when every key is taken).
    std::map<const void*, char> Assign(const std::vector<Candidate>& buttons);

    char KeyOf(const void* id) const;
    const void* ButtonFor(char key) const;  ///< nullptr when no button on screen has it

    static bool IsReserved(char key);

private:
    std::map<const void*, char> m_keys;
};

}  // namespace carlot
