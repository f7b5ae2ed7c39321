#include "frontend/SplashLogoScenee.h"

#include "ads/AdMoment.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

const std::string SplashLogoScenee::SKIP_INTRO_KEY = "SkipIntroScenes";

CARLOT_REFLECT(SplashLogoScenee, FIELD(SKIP_INTRO_KEY), OP(ChangeScene));

void SplashLogoScenee::OnFirstFrame() {
    CheckConnectivity();
    if (Prefs().GetInt(SKIP_INTRO_KEY, 0) == 1) {
        GetEngine().LoadScene("Home");
        return;
    }
    CallLater("ChangeScene", kLogoSeconds);
}

void SplashLogoScenee::ChangeScene() {
    GetEngine().LoadScene("Splash");
}

}  // namespace carlot
