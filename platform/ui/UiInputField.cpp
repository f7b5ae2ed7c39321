/*
 * Edits Text around a caret and an anchor, which bound the selection. Text can also be written
 * from outside, so m_edited keeps a copy of the text the two indices belong to, and typing,
 * erasing and moving the caret call Clamp first to bring them back in step. The keyboard itself is
 * held by the UiFocus service, which Focus, HasFocus and Cancel go through.
 */
#include "platform/ui/UiInputField.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocus.h"

namespace carlot {

CARLOT_REFLECT(UiInputField, FIELD(Text), FIELD(Placeholder), FIELD(CharacterLimit), FIELD(Interactable),
               FIELD(FreshWhenShown), FIELD(SubmitButton), FIELD(CancelButton), OP(Type), OP(EndEdit), OP(Backspace),
               OP(Delete), OP(SelectAll), OP(Submit), OP(Cancel), OP(Focus));

// Code may have written Text directly since the last edit: typing then goes on at its end, as it always did.
void UiInputField::Clamp() {
    // With the caret at 1 in "120", code that writes "4500" puts both indices at 4.
    if (Text != m_edited) m_caret = m_anchor = static_cast<int>(Text.size());
    m_edited = Text;
}

// Gives the index Clamp would set, without changing anything, so drawing code can ask at any time.
int UiInputField::Caret() const {
    return Text == m_edited ? m_caret : static_cast<int>(Text.size());
}

int UiInputField::SelectionAnchor() const {
    return Text == m_edited ? m_anchor : static_cast<int>(Text.size());
}

void UiInputField::EraseSelection() {
    Clamp();
    int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    Text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    m_caret = m_anchor = from;
    m_edited = Text;
}

// The filter sees the text the character would go into: with a selection, the text without it.
bool UiInputField::TypeCharacter(char c) {
    if (!Interactable || !ActiveAndEnabled()) return false;
    Clamp();
    int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    // Works on a copy, so a refused character leaves the selected text in place.
    std::string rest = Text;
    rest.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    // The selection does not count: at limit 4, "1234" with "34" selected has room for a
    // character.
    if (CharacterLimit > 0 && static_cast<int>(rest.size()) >= CharacterLimit) return false;
    if (CharacterFilter) {
        // Starts as a refusal, which stands unless the filter returns a character.
        char accepted = '\0';
        GetEngine().Guard("input filter of " + Owner().Path(), [&] { accepted = CharacterFilter(rest, from, c); });
        c = accepted;
    }
    if (c == '\0') return false;
    rest.insert(rest.begin() + from, c);
    Text = std::move(rest);
    m_edited = Text;
    m_caret = m_anchor = from + 1;
    return true;
}

void UiInputField::Type(std::string_view text) {
    for (char c : text) TypeCharacter(c);
}

void UiInputField::Backspace() {
    if (!Interactable) return;
    Clamp();
    if (m_caret != m_anchor) {
        EraseSelection();
        return;
    }
    if (m_caret == 0) return;
    Text.erase(static_cast<std::size_t>(m_caret - 1), 1);
    m_edited = Text;
    m_anchor = --m_caret;
}

void UiInputField::Delete() {
    if (!Interactable) return;
    Clamp();
    if (m_caret != m_anchor) {
        EraseSelection();
        return;
    }
    if (m_caret < static_cast<int>(Text.size())) Text.erase(static_cast<std::size_t>(m_caret), 1);
    m_edited = Text;
}

// Without `select`, a move with a selection first lands on the selection's side it goes towards, as text boxes do.
void UiInputField::MoveCaret(int by, bool select) {
    Clamp();
    if (!select && m_caret != m_anchor) {
        int edge = by < 0 ? std::min(m_caret, m_anchor) : std::max(m_caret, m_anchor);
        m_caret = m_anchor = edge;
        return;
    }
    MoveCaretTo(m_caret + by, select);
}

void UiInputField::MoveCaretTo(int index, bool select) {
    Clamp();
    m_caret = std::clamp(index, 0, static_cast<int>(Text.size()));
    if (!select) m_anchor = m_caret;
}

void UiInputField::SelectAll() {
    m_edited = Text;
    m_anchor = 0;
    m_caret = static_cast<int>(Text.size());
}

// What was confirmed stays selected, so a field that stays open takes the next price in its place.
void UiInputField::Submit() {
    if (!Interactable || !ActiveAndEnabled()) return;
    // The handlers run first because they may rewrite Text; SelectAll then covers what they left,
    // and the button acts on it.
    EndEdit();
    SelectAll();
    if (UiButton* button = SubmitButton.Get()) button->Click();
}

void UiInputField::Cancel() {
    auto& focus = GetEngine().Service<UiFocus>();
    // Released before the click, without ending the edit, so the end-of-edit handlers do not get
    // the abandoned text from here.
    if (focus.Field() == this) focus.Release(false);
    if (UiButton* button = CancelButton.Get()) button->Click();
}

void UiInputField::EndEdit() {
    if (!ActiveAndEnabled()) return;
    // Both are copied because a handler may change the list or Text while the loop runs.
    auto handlers = OnEndEdit;
    std::string text = Text;
    for (auto& h : handlers) GetEngine().Guard("end of edit of " + Owner().Path(), [&] { h(text); });
}

void UiInputField::SetText(std::string text) {
    Text = std::move(text);
    m_edited = Text;
    m_caret = m_anchor = static_cast<int>(Text.size());
}

bool UiInputField::HasFocus() const {
    return GetEngine().Service<UiFocus>().Field() == this;
}

void UiInputField::Focus() {
    if (Interactable && ActiveAndEnabled()) GetEngine().Service<UiFocus>().Give(*this);
}

void UiInputField::OnEnabled() {
    if (!FreshWhenShown) return;
    SetText({});
    Focus();
}

}  // namespace carlot
