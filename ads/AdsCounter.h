#pragma once

#include <string>

#include "platform/core/Reflection.h"
#include "platform/ui/UiText.h"

namespace carlot {

// A cover that counts down in real time (it runs on through a paused game) and then hands over to the ad
// controller: before a static or interstitial ad it says when the ad comes; before a rewarded ad it covers the load.
// It switches itself off at the end, then calls the controller's operation `OnEnd`.
class AdsCounter : public Component {
    CARLOT_COMPONENT(AdsCounter)
public:
    float Seconds = 2;  ///< real time from coming on screen to the hand-over
    std::string Prefix = "Ad in ";
    std::string OnEnd;  ///< "ShowAdAfterTheCounter" or "CheckWhichAdToShow"
    Ref<UiText> CounterText;

    void OnEnabled() override;
    void OnFrame() override;
    double SecondsLeft() const;

private:
    double m_endsAt = 0;
    bool m_running = false;
};

}  // namespace carlot
