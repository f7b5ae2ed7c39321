#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiText.h"

namespace carlot::testing {

// Switched on (its own flag), as the game switches HUD elements and props.
inline bool On(const Ref<SceneObject>& element) {
    return element && element->ActiveSelf();
}
template <class W>
bool On(const Ref<W>& widget) {
    return widget && widget->Owner().ActiveSelf();
}

// What a text element shows; a missing element reads "<no text>", so a comparison names it.
inline std::string TextIn(const Ref<UiText>& text) {
    return text ? text->Text : "<no text>";
}

}  // namespace carlot::testing
