/*
 * Fixes an end time on the real clock when the cover is enabled, and works out the text from the
 * time left at each frame. The end switches the cover off and then calls the named operation on
 * the ad controller.
 */
#include "ads/AdsCounter.h"

#include <cmath>

#include "ads/AdController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace carlot {

CARLOT_REFLECT(AdsCounter, FIELD(Seconds), FIELD(Prefix), FIELD(OnEnd), FIELD(CounterText));

void AdsCounter::OnEnabled() {
    m_endsAt = Clock().RealTime + Seconds;
    m_running = true;
    SetText(CounterText, Prefix + std::to_string(static_cast<int>(std::ceil(Seconds))));
}

void AdsCounter::OnFrame() {
    if (!m_running) return;
    const double left = SecondsLeft();
    if (left > 0) {
        // Rounded up, so 1.2 seconds left reads 2 and 0 does not appear while time remains.
        SetText(CounterText, Prefix + std::to_string(static_cast<int>(std::ceil(left))));
        return;
    }
    // Cleared before the operation runs: if that operation enables the cover again, the new
    // countdown is not stopped here.
    m_running = false;
    Owner().SetActive(false);
    AdController* controller = AdController::instance.Get();
    if (!controller || OnEnd.empty()) return;
    if (std::string problem = CallOperation(*controller, OnEnd); !problem.empty())
        Logger().Error("the cover " + Owner().Name + " ends in " + OnEnd + ", which fails: " + problem);
}

double AdsCounter::SecondsLeft() const {
    return m_running ? std::max(0.0, m_endsAt - Clock().RealTime) : 0.0;
}

}  // namespace carlot
