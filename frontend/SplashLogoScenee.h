#pragma once

#include <string>

#include "platform/core/Reflection.h"

namespace carlot {

// The logo scene the game starts in: it asks the ad layer for a connectivity check, the logo shows for 9 s, then
// the splash follows. A player who has seen them can go straight to the main menu ("SkipIntroScenes" 1 in the
// preferences); the logo has no way to skip it otherwise.
class SplashLogoScenee : public Component {
    CARLOT_COMPONENT(SplashLogoScenee)
public:
    static const std::string SKIP_INTRO_KEY;  ///< "SkipIntroScenes": 1 straight to the main menu, else the logo
    static constexpr float kLogoSeconds = 9;  ///< game time

    void ChangeScene();  ///< loads "Splash"

    void OnFirstFrame() override;
};

}  // namespace carlot
