#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchFolder.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {
namespace {

bool NeedFolder(benchmark::State& state) {
    if (!BenchFolder().empty()) return true;
    state.SkipWithError("cannot make a folder for the bench; set CARLOT_BENCH_DIR to a writable folder");
    return false;
}

// What a change of the player's cash costs: one durable commit of one float.
void BM_PreferencesFlushOneFloat(benchmark::State& state) {
    if (!NeedFolder(state)) return;
    Log log;
    log.Quiet = true;
    PreferencesStore store(BenchFolder() / "preferences.sqlite", log);
    float balance = 5000;
    for (auto _ : state) {
        store.SetFloat("PlayerBalance", balance += 1);
        store.Flush();
    }
    if (!log.Captured().empty()) state.SkipWithError(log.Captured().front().text.c_str());
}
BENCHMARK(BM_PreferencesFlushOneFloat)->UseRealTime();

// A purchase: balance, car list and count, each saved, committed once by the scope.
void BM_PreferencesFlushPurchaseScope(benchmark::State& state) {
    if (!NeedFolder(state)) return;
    Log log;
    log.Quiet = true;
    PreferencesStore store(BenchFolder() / "purchase.sqlite", log);
    int cars = 0;
    for (auto _ : state) {
        PreferencesStore::Scope purchase(store);
        store.SetFloat("PlayerBalance", 5000.0f - static_cast<float>(++cars));
        store.Flush();
        store.SetString("CarList", "[{\"id\":" + std::to_string(cars) + "}]");
        store.Flush();
        store.SetInt("CarsOwned", cars);
        store.Flush();
    }
}
BENCHMARK(BM_PreferencesFlushPurchaseScope)->UseRealTime();

// What a session's start and end cost the store: opening a saved store (its checks, its log's room) and closing it
// (the log folded into the file).
void BM_PreferencesOpenAndClose(benchmark::State& state) {
    if (!NeedFolder(state)) return;
    Log log;
    log.Quiet = true;
    const auto file = BenchFolder() / "sessions.sqlite";
    {
        PreferencesStore earlier(file, log);
        earlier.SetFloat("PlayerBalance", 5000);
        earlier.SetString("CarList", "{\"list\":[]}");
        earlier.Flush();
    }
    for (auto _ : state) {
        PreferencesStore session(file, log);
        benchmark::DoNotOptimize(session.GetFloat("PlayerBalance"));
    }
    if (!log.Captured().empty()) state.SkipWithError(log.Captured().front().text.c_str());
}
BENCHMARK(BM_PreferencesOpenAndClose)->UseRealTime()->Unit(benchmark::kMillisecond);

// The yardstick: the cheapest durable write of a small file, opened and closed each time.
void BM_WriteAndFsync100Bytes(benchmark::State& state) {
    if (!NeedFolder(state)) return;
    const std::string file = (BenchFolder() / "plain.bin").string();
    const std::string bytes(100, 'x');
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != 100 || fsync(fd) != 0) {
            state.SkipWithError("cannot write the plain file");
            if (fd >= 0) ::close(fd);
            return;
        }
        ::close(fd);
    }
}
BENCHMARK(BM_WriteAndFsync100Bytes)->UseRealTime();

// The same write on a file kept open: only the data and the sync.
void BM_PwriteAndFsync100Bytes(benchmark::State& state) {
    if (!NeedFolder(state)) return;
    const std::string file = (BenchFolder() / "open.bin").string();
    const std::string bytes(100, 'x');
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot open the plain file");
        return;
    }
    for (auto _ : state) {
        if (::pwrite(fd, bytes.data(), bytes.size(), 0) != 100 || fsync(fd) != 0) {
            state.SkipWithError("cannot write the plain file");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_PwriteAndFsync100Bytes)->UseRealTime();

// The yardstick of a save, side by side: each iteration commits one float, then writes 100 bytes in place into a
// file of the same folder and syncs its data (SQLite syncs its log with fdatasync too). The store's session starts
// as a real one does: an earlier session wrote the file and closed it, so the log starts fresh. The counters give
// each one's mean and the flush's multiple of the plain write.
void BM_FlushOneFloatAgainstPwriteFdatasync(benchmark::State& state) {
    if (!NeedFolder(state)) return;
    Log log;
    log.Quiet = true;
    const auto file = BenchFolder() / "session.sqlite";
    {
        PreferencesStore earlier(file, log);
        earlier.SetInt("FirstVisit", 2);
        earlier.SetFloat("PlayerBalance", 5000);
        earlier.SetString("CarList", "{\"list\":[]}");
        earlier.Flush();
    }
    PreferencesStore store(file, log);
    const std::string plain = (BenchFolder() / "in-place.bin").string();
    const std::string bytes(100, 'x');
    const int fd = ::open(plain.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != 100 || fdatasync(fd) != 0) {
        state.SkipWithError("cannot write the plain file");
        if (fd >= 0) ::close(fd);
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> flushing{0};
    std::chrono::duration<double> writing{0};
    float balance = 5000;
    for (auto _ : state) {
        const auto start = Clock::now();
        store.SetFloat("PlayerBalance", balance += 1);
        store.Flush();
        const auto flushed = Clock::now();
        if (::pwrite(fd, bytes.data(), bytes.size(), 0) != 100 || fdatasync(fd) != 0) {
            state.SkipWithError("cannot write the plain file");
            break;
        }
        const auto written = Clock::now();
        flushing += flushed - start;
        writing += written - flushed;
    }
    ::close(fd);
    if (!log.Captured().empty()) state.SkipWithError(log.Captured().front().text.c_str());
    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0 || writing.count() <= 0) return;
    state.counters["flush_us"] = flushing.count() * 1e6 / iterations;
    state.counters["pwrite_fdatasync_us"] = writing.count() * 1e6 / iterations;
    state.counters["ratio"] = flushing.count() / writing.count();
}
BENCHMARK(BM_FlushOneFloatAgainstPwriteFdatasync)->UseRealTime();

}  // namespace
}  // namespace carlot
