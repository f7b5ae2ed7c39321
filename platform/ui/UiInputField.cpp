#include "platform/ui/UiInputField.h"

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(UiInputField, FIELD(Text), FIELD(Placeholder), FIELD(CharacterLimit), FIELD(Interactable), OP(Type),
               OP(EndEdit), OP(Backspace));

bool UiInputField::TypeCharacter(char c) {
    if (!Interactable || !ActiveAndEnabled()) return false;
    if (CharacterLimit > 0 && static_cast<int>(Text.size()) >= CharacterLimit) return false;
    int index = static_cast<int>(Text.size());
    if (CharacterFilter) {
        char accepted = '\0';
        GetEngine().Guard("input filter of " + Owner().Path(), [&] { accepted = CharacterFilter(Text, index, c); });
        c = accepted;
    }
    if (c == '\0') return false;
    Text.insert(Text.begin() + index, c);
    return true;
}

void UiInputField::Type(std::string_view text) {
    for (char c : text) TypeCharacter(c);
}

void UiInputField::Backspace() {
    if (Interactable && !Text.empty()) Text.pop_back();
}

void UiInputField::EndEdit() {
    if (!ActiveAndEnabled()) return;
    auto handlers = OnEndEdit;
    std::string text = Text;
    for (auto& h : handlers) GetEngine().Guard("end of edit of " + Owner().Path(), [&] { h(text); });
}

}  // namespace carlot
