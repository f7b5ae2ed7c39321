#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsUploader.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

const bool kLoopbackOnly = [] {
    setenv("CARLOT_LOOPBACK_ONLY", "1", 1);
    return true;
}();

std::filesystem::path BenchDir(const char* what) {
    auto dir = std::filesystem::temp_directory_path() /
               ("carlot-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A paid impression as the reporter sends it: the largest of the game's events.
void EnqueuePaidEvent(AnalyticsOutbox& outbox) {
    outbox.Enqueue("service", "paid_ad_impressions_new",
                   {{"value", 0.01},
                    {"currency", std::string("USD")},
                    {"precision", std::string("Precise")},
                    {"network", std::string("carlot.HouseAdNetwork.HouseAdapter")}});
}

double FileBytes(const std::filesystem::path& file, const char* suffix = "") {
    std::error_code error;
    auto part = file;
    part += suffix;
    const auto size = std::filesystem::file_size(part, error);
    return error ? 0 : static_cast<double>(size);
}

// One event handed to the outbox on the main thread, its file on disk; the writer commits beside it.
void BM_AnalyticsEnqueue(benchmark::State& state) {
    Log log;
    log.Quiet = true;
    const auto dir = BenchDir("enqueue");
    {
        AnalyticsOutbox outbox(dir / "outbox.db", log);
        for (auto _ : state) EnqueuePaidEvent(outbox);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEnqueue)->Unit(benchmark::kMicrosecond);

// The same through the game's reporter: a gameplay event as a button sends it.
void BM_ReporterCustomEvent(benchmark::State& state) {
    const auto dir = BenchDir("reporter");
    {
        EngineOptions options = testing::QuietOptions();
        options.DataDir = dir;
        Engine engine(options);
        engine.RegisterScene("R", [](Scene& scene) { scene.Create("R").Add<ZeltAnalysisManager>(); });
        engine.LoadSceneNow("R");
        ZeltAnalysisManager& reporter = *ZeltAnalysisManager::Instance;
        for (auto _ : state) reporter.CustomEvent("PlayButton_Clicked");
    }
    ZeltAnalysisManager::ResetForTests();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReporterCustomEvent)->Unit(benchmark::kMicrosecond);

// 10,000 events waiting in the outbox, sent to a collector on the loopback in batches of 500 until the last is
// answered for. Also reports the outbox's size on disk with the 10,000 in it.
void BM_AnalyticsUpload10000(benchmark::State& state) {
    httplib::Server server;
    std::atomic<int> records{0};
    server.Post("/v1/logs", [&](const httplib::Request&, httplib::Response& res) {
        ++records;
        res.status = 200;
        res.set_content("{}", "application/json");
    });
    server.set_tcp_nodelay(true);  // as collectors answer: no wait on the small answer for an acknowledgement
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Log log;
    log.Quiet = true;
    MainThreadDispatcher dispatcher;
    HttpClient http(dispatcher, &log);
    const auto dir = BenchDir("upload");
    double bytes = 0, liveBytes = 0, settledBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir / "outbox.db");
        std::filesystem::remove_all(dir / "outbox.db-wal");
        std::filesystem::remove_all(dir / "outbox.db-shm");
        auto outbox = std::make_unique<AnalyticsOutbox>(dir / "outbox.db", log);
        for (int i = 0; i < 10000; ++i) EnqueuePaidEvent(*outbox);
        outbox->Flush();
        // While the game runs the latest commits sit in the write-ahead log; a closed outbox is the file alone.
        liveBytes =
            FileBytes(dir / "outbox.db") + FileBytes(dir / "outbox.db", "-wal") + FileBytes(dir / "outbox.db", "-shm");
        outbox.reset();
        bytes = FileBytes(dir / "outbox.db");
        outbox = std::make_unique<AnalyticsOutbox>(dir / "outbox.db", log);
        AnalyticsUploadSettings settings;
        settings.Endpoint = "http://127.0.0.1:" + std::to_string(port);
        AnalyticsUploader uploader(*outbox, http, log, settings, [] { return true; });
        state.ResumeTiming();

        while (uploader.BatchesSent() < 20) {
            dispatcher.RunPending();
            uploader.Pump();
            if (uploader.InFlight()) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }

        state.PauseTiming();
        outbox.reset();
        settledBytes = FileBytes(dir / "outbox.db");
        state.ResumeTiming();
    }
    state.counters["closed_bytes_10000"] = bytes;
    state.counters["open_bytes_10000"] = liveBytes;
    state.counters["file_bytes_after_upload"] = settledBytes;
    server.stop();
    thread.join();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsUpload10000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace carlot
