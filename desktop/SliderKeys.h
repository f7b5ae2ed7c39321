#pragma once

namespace carlot {

// Moving a HUD slider from the keyboard: each press of Left/Right (or - / +) moves the selected slider by a
// twentieth of its range, stopping at its ends.
class SliderKeys {
public:
    static constexpr float kStepShare = 0.05f;

    // The value `steps` presses away from `value` (negative steps go down), kept within min..max. A slider whose
    // value lies outside its range first comes back into it; one with no range stays at its minimum.
    static float Stepped(float value, float minValue, float maxValue, int steps);
};

}  // namespace carlot
