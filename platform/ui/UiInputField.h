#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot {

// A HUD text field. Every typed character goes through the filter, which sees the current text, the insertion
// index and the character, and returns the character to insert or '\0' to refuse it. Ending the edit (Enter or
// leaving the field) hands the text to the end-of-edit handlers.
class UiInputField : public Component {
    CARLOT_COMPONENT(UiInputField)
public:
    using Filter = std::function<char(const std::string& text, int index, char added)>;

    std::string Text;
    std::string Placeholder;
    int CharacterLimit = 0;  ///< 0: no limit
    bool Interactable = true;
    Filter CharacterFilter;
    std::vector<std::function<void(const std::string&)>> OnEndEdit;

    // As a keyboard would: one character at the end of the text. Returns false when refused.
    bool TypeCharacter(char c);
    void Type(std::string_view text);
    void Backspace();
    void EndEdit();
    void SetText(std::string text) { Text = std::move(text); }  ///< from code: no filter
};

}  // namespace carlot
