/*
 * Exposes the text's fields to reflection and fills texts through their handles.
 */
#include "platform/ui/UiText.h"

namespace carlot {

CARLOT_REFLECT(UiText, FIELD(Text), FIELD(FontSize), FIELD(TextColor));

void SetText(const Ref<UiText>& text, std::string value) {
    if (UiText* t = text.Get()) t->Text = std::move(value);
}

}  // namespace carlot
