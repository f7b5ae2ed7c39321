#pragma once

#include <string_view>

#include "platform/core/Reflection.h"
#include "platform/ui/UiText.h"

namespace carlot {

class GameManager;

// A short line under the cash box that tells a first-time player the next step of the business: find a car for
// sale, haggle and buy it, drive it to the office, set its price on the computer, wait for a buyer, sell. Each step
// is seen done in the game's own state, the line moves on, and after the first sale it is gone for good. The step
// is kept in the store, so that trips and office arrivals (each a new load of the play scene) and later runs go on
// from it; a player who had played before the guide existed never sees it. The setting "Guide" 0 hides it.
class FirstStepGuide : public Component {
    CARLOT_COMPONENT(FirstStepGuide)
public:
    enum Steps { FindACar, BuyIt, DriveToTheOffice, SetThePrice, WaitForABuyer, SellIt, Done };
    static constexpr std::string_view kStepKey = "GuideStep";  ///< int: the step the player is at
    static constexpr std::string_view kSwitchKey = "Guide";    ///< int: 1 (or none) shown, 0 hidden

    Ref<UiText> GuideLine;
    int Step = FindACar;

    static std::string_view LineFor(int step);  ///< empty once done

    void OnCreated() override;
    void OnFrame() override;

private:
    bool StepDone();
    bool CarAtTheOffice(const GameManager& game);
    void MoveTo(int step);
    void ShowLine();

    int m_carsAtStep = -1;      ///< owned cars when the step began in this scene
    float m_listedAtStep = -1;  ///< their listing prices added up, then
};

}  // namespace carlot
