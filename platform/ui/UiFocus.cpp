/*
 * Moves the keyboard between text fields, changing the holder before the old field's edit ends.
 */
#include "platform/ui/UiFocus.h"

#include "platform/ui/UiInputField.h"

namespace carlot {

UiInputField* UiFocus::Field() const {
    return m_field.Get();
}

void UiFocus::Give(UiInputField& field, bool endEdit) {
    UiInputField* previous = m_field.Get();
    if (previous == &field) return;
    m_field = field.SelfAs<UiInputField>();
    // Handlers run after the switch, so they already see the new holder.
    if (previous && endEdit) previous->EndEdit();
}

void UiFocus::Release(bool endEdit) {
    UiInputField* previous = m_field.Get();
    m_field.Reset();
    if (previous && endEdit) previous->EndEdit();
}

}  // namespace carlot
