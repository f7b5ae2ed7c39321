#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot {

class UiButton;

// A HUD text field, edited as players expect of one: typing goes in at the caret and replaces what is selected,
// Backspace and Delete remove, the caret moves and selects, Enter confirms (its panel's confirm button) and Esc
// closes its panel. Every typed character goes through the filter, which sees the text it would go into, the
// insertion index and the character, and returns the character to insert or '\0' to refuse it. Ending the edit
// (Enter or leaving the field) hands the text to the end-of-edit handlers.
//
// A field that has the keyboard is the one UiFocus names. One set to FreshWhenShown is emptied and takes the
// keyboard each time it comes on screen (its panel opens), so what is typed never joins what was typed last time.
class UiInputField : public Component {
    CARLOT_COMPONENT(UiInputField)
public:
    using Filter = std::function<char(const std::string& text, int index, char added)>;

    std::string Text;
    std::string Placeholder;
    int CharacterLimit = 0;  ///< 0: no limit
    bool Interactable = true;
    bool FreshWhenShown = false;
    Ref<UiButton> SubmitButton;  ///< pressed by Enter, after the edit ends
    Ref<UiButton> CancelButton;  ///< pressed by Esc: the button that closes the field's panel
    Filter CharacterFilter;
    std::vector<std::function<void(const std::string&)>> OnEndEdit;

    // As a keyboard would. TypeCharacter returns false when the character is refused.
    bool TypeCharacter(char c);
    void Type(std::string_view text);
    void Backspace();
    void Delete();
    void MoveCaret(int by, bool select = false);  ///< characters to the right (negative: left)
    void MoveCaretTo(int index, bool select = false);
    void SelectAll();
    void Submit();  ///< Enter: the edit ends, then the confirm button is pressed
    void Cancel();  ///< Esc: the keyboard goes without ending the edit, and the panel's close button is pressed
    void EndEdit();
    void SetText(std::string text);  ///< from code: no filter; the caret goes to the end

    // The caret and the other end of the selection, as byte indices into Text (equal: nothing is selected).
    int Caret() const;
    int SelectionAnchor() const;
    bool HasSelection() const { return Caret() != SelectionAnchor(); }

    bool HasFocus() const;
    void Focus();  ///< takes the keyboard (UiFocus)

    void OnEnabled() override;

private:
    void Clamp();
    void EraseSelection();

    std::string m_edited;  ///< Text as the last edit left it
    int m_caret = 0;
    int m_anchor = 0;
};

}  // namespace carlot
