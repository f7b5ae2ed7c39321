// A seed decides a headless run: the same autoplay, once with the worker threads held back and once beside a thread
// that keeps a core busy, prints the same output byte for byte and leaves the same store behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "tests/app/BinaryRun.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

struct Played {
    int exitCode = -1;
    std::string out;                ///< standard output alone: the wall time goes to standard error
    std::vector<std::string> keys;  ///< "key=value" of the store it left, sorted by key
};

Played Autoplay(const std::string& environment) {
    std::string pattern = (fs::temp_directory_path() / "carlot-repeats-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string command = environment + " '" + CARLOT_BINARY +
                                "' --autoplay 20 --headless --seed 3 --data-dir '" + dir.string() + "' 2>/dev/null";
    const testing::Outcome outcome = testing::RunCommand(command);
    Played run;
    run.exitCode = outcome.exitCode;
    run.out = outcome.out;
    {
        Log log;
        log.Quiet = true;
        PreferencesStore store(dir / "preferences.sqlite", log);
        for (const std::string& key : store.Keys())
            run.keys.push_back(key + "=" + store.GetString(key) + "|" + std::to_string(store.GetInt(key)) + "|" +
                               std::to_string(store.GetFloat(key)));
    }
    fs::remove_all(dir);
    return run;
}

TEST(AutoplayRepeats, TwentyMinutesPrintTheSameWithTheWorkersHeldBackAndBesideABusyCore) {
    const Played held = Autoplay("CARLOT_HOLD_WORKERS_MS=50");
    Played busy;
    {
        std::atomic<bool> stop = false;
        std::thread spinner([&] {
            volatile unsigned spins = 0;
            while (!stop.load(std::memory_order_relaxed)) spins = spins + 1;
        });
        busy = Autoplay("");
        stop = true;
        spinner.join();
    }
    ASSERT_EQ(held.exitCode, 0) << held.out;
    ASSERT_EQ(busy.exitCode, 0) << busy.out;
    EXPECT_NE(held.out.find("the game asks about ads"), std::string::npos) << held.out;
    EXPECT_EQ(held.out, busy.out);
    EXPECT_FALSE(held.keys.empty());
    EXPECT_EQ(held.keys, busy.keys);
}

}  // namespace
}  // namespace carlot
