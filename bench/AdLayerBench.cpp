#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "ads/AdController.h"
#include "app/GamePlayScene.h"
#include "platform/core/Engine.h"
#include "platform/services/OfrepRemoteConfig.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"
#include "world/GameManager.h"

namespace carlot {
namespace {

// The benches reach no address but the loopback, as the tests do.
const bool kLoopbackOnly = [] {
    setenv("CARLOT_LOOPBACK_ONLY", "1", 1);
    return true;
}();

// An OFREP server on the loopback that never answers while the bench runs.
class StalledServer {
public:
    StalledServer() {
        m_server.Post("/ofrep/v1/evaluate/flags", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            m_release.wait(lock, [this] { return m_done; });
            res.status = 503;
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~StalledServer() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_done = false;
};

// One headless frame of play on foot, side by side: with no fetch of the remote switches, and with the ad layer's
// fetch waiting at a server that does not answer. The frame must not tell them apart.
void BM_GamePlayFrameWhileTheFetchStalls(benchmark::State& state) {
    const bool stalled = state.range(0) == 1;
    StalledServer server;
    AdController::ResetForTests();
    GameManager::ResetStatics();
    Engine engine(testing::QuietOptions());
    engine.Prefs().SetInt("FirstVisit", 2);
    if (stalled) {
        OfrepSettings settings;
        settings.BaseUrl = server.Url();
        settings.TargetingKey = "bench";
        engine.Service<RemoteConfig>().SetProvider(
            std::make_unique<OfrepRemoteConfig>(settings, engine.Service<HttpClient>(), engine.Logger()));
    }
    engine.RegisterScene("GamePlay", BuildGamePlay);
    engine.LoadSceneNow("GamePlay");
    if (auto* ads = AdController::instance.Get()) ads->useRemoteConfig = stalled;
    engine.Advance(3);  // past the connectivity check: the fetch has started
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["fetch outstanding"] = engine.Service<RemoteConfig>().FetchOutstanding() ? 1 : 0;
    state.SetLabel(stalled ? "fetch stalled at the server" : "no fetch");
}
BENCHMARK(BM_GamePlayFrameWhileTheFetchStalls)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A remote switch read by key, as game code reads one at the moment of its action, from the shipped set.
void BM_RemoteSwitchByKey(benchmark::State& state) {
    Engine engine(testing::QuietOptions());
    RemoteConfig& remote = engine.Service<RemoteConfig>();
    remote.FetchAsync(0, {});
    engine.Frame(1.0f / 60);
    remote.ActivateAsync({});
    const bool throughController = state.range(0) == 1;
    for (auto _ : state) {
        bool on = throughController ? AdController::GetRemoteBool("DragRace_PlayerLost_Ad_Active")
                                    : remote.GetBool("DragRace_PlayerLost_Ad_Active");
        benchmark::DoNotOptimize(on);
    }
    state.counters["switches"] = static_cast<double>(remote.AllValues().size());
    state.SetLabel(throughController ? "AdController::GetRemoteBool" : "RemoteConfig::GetBool");
}
BENCHMARK(BM_RemoteSwitchByKey)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace carlot
