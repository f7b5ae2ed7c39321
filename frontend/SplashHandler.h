#pragma once

#include <string>

#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

namespace carlot {

// The splash scene between the logo and the main menu: it shows for 6 s of game time, then the main menu follows.
// It runs the game at normal speed first, so a time scale left at 0 by an earlier scene cannot hold it up. The ad
// layer may put its app-open ad over it (remote switch "First_Time_AppOpenAD").
class SplashHandler : public Component {
    CARLOT_COMPONENT(SplashHandler)
public:
    std::string HomeSceneName = "Home";         ///< the main menu, by the name the rest of the game knows it
    static constexpr float kSplashSeconds = 6;  ///< game time

    Sequence CallHome();

    void OnFirstFrame() override;
};

}  // namespace carlot
