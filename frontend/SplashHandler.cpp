#include "frontend/SplashHandler.h"

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(SplashHandler, FIELD(HomeSceneName));

void SplashHandler::OnFirstFrame() {
    // Ad layer: the app-open ad over the splash behind "First_Time_AppOpenAD". Skipped: the game has no ad
    // controller. The splash never waits for it either way.
    StartSequence(CallHome());
}

Sequence SplashHandler::CallHome() {
    GetEngine().Clock().TimeScale = 1;
    co_await WaitSeconds(kSplashSeconds);
    GetEngine().LoadScene(HomeSceneName);
}

}  // namespace carlot
