#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/net/NetworkReachability.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

// A placement asking for an interstitial while none is loaded and one is already on its way: what every ad moment
// of play costs until the network answers. With the ad layer's log lines on and off.
void BM_ShowAdWithNothingLoaded(benchmark::State& state) {
    setenv("CARLOT_LOOPBACK_ONLY", "1", 1);
    AdConstants::ResetForTests();
    AdController::ResetForTests();
    Engine engine(testing::QuietOptions());
    NetworkReachability::Override(NetworkReachabilityState::ReachableViaLocalAreaNetwork);
    engine.RegisterScene("AdBench", [](Scene& scene) {
        auto& ads = scene.Create("AdController").Add<AdController>();
        ads.ANDROID_Interstitial = "house-interstitial";
        ads.ANDROID_Static = "house-static";
    });
    engine.LoadSceneNow("AdBench");
    AdController& ads = *AdController::instance;
    ads.showLogs = state.range(0) == 1;
    ads.canShowAds = true;
    ads.isFirstAdsFlowdone = true;
    ads.isInterstitialAdBeingRequested = true;
    AdConstants::isInternetAvaialble = true;
    for (auto _ : state) {
        ads.ShowAd(AdType::INTERSTITIAL);
        benchmark::ClobberMemory();
    }
    engine.Logger().TakeCaptured();
    NetworkReachability::Override(std::nullopt);
    AdConstants::ResetForTests();
    AdController::ResetForTests();
}
BENCHMARK(BM_ShowAdWithNothingLoaded)->Arg(0)->Arg(1)->ArgNames({"showLogs"});

}  // namespace
}  // namespace carlot
