#include "frontend/SplashHandler.h"

#include "ads/AdMoment.h"
#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(SplashHandler, FIELD(HomeSceneName));

// The app-open ad may show over the splash; the splash never waits for it.
void SplashHandler::OnFirstFrame() {
    OfferAppOpenAdAtStart();
    StartSequence(CallHome());
}

Sequence SplashHandler::CallHome() {
    GetEngine().Clock().TimeScale = 1;
    co_await WaitSeconds(kSplashSeconds);
    GetEngine().LoadScene(HomeSceneName);
}

}  // namespace carlot
