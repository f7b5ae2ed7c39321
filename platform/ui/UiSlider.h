#pragma once

#include <functional>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot {

// A HUD slider between MinValue and MaxValue.
class UiSlider : public Component {
    CARLOT_COMPONENT(UiSlider)
public:
    float Value = 0;
    float MinValue = 0;
    float MaxValue = 1;
    bool Interactable = true;
    std::vector<std::function<void(float)>> OnValueChanged;

    // Clamps into range; listeners hear of a real change only.
    void SetValue(float value);
};

}  // namespace carlot
