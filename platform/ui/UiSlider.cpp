/*
 * Sets a slider's value in code and tells its listeners.
 */
#include "platform/ui/UiSlider.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(UiSlider, FIELD(Value), FIELD(MinValue), FIELD(MaxValue), FIELD(Interactable), OP(SetValue));

void UiSlider::SetValue(float value) {
    float clamped = std::clamp(value, MinValue, MaxValue);
    if (clamped == Value) return;
    Value = clamped;
    // Iterates a copy, so a listener may add or remove listeners without invalidating the loop.
    auto listeners = OnValueChanged;
    for (auto& l : listeners) GetEngine().Guard("slider listener", [&] { l(Value); });
}

}  // namespace carlot
