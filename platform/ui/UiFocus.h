#pragma once

#include "platform/core/Ref.h"

namespace carlot {

class Engine;
class UiInputField;

// Which HUD text field has the keyboard: at most one for the run (engine.Service<UiFocus>()). The window sends
// typing to it; the game and the HUD's own fields give and take it. A field destroyed with its scene has it no
// longer.
class UiFocus {
public:
    UiFocus() = default;
    explicit UiFocus(Engine&) {}

    UiInputField* Field() const;
    // Gives the keyboard to `field`; with `endEdit`, the field that had it ends its edit, as on leaving it.
    void Give(UiInputField& field, bool endEdit = true);
    // Takes the keyboard away; with `endEdit`, the field's edit ends.
    void Release(bool endEdit = true);

private:
    Ref<UiInputField> m_field;
};

}  // namespace carlot
