// What a recording costs: writing one frame's line (a window frame's step and a few inputs), and how many bytes an
// hour of such frames at 60 a second comes to (the counter "hour_MB").
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/store/Recording.h"

namespace {

void RecordingOneFrameLine(benchmark::State& state) {
    carlot::Recording::Entry entry;
    entry.Step = 0.016712f;
    entry.Inputs = R"([["key","W",1],["mouse",3.5,-1.25]])";
    std::ostringstream out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        ++entry.Frame;
        const std::string line = carlot::Recording::EntryLine(entry);
        out << line;
        bytes = line.size();
    }
    state.counters["line_bytes"] = static_cast<double>(bytes);
    state.counters["hour_MB"] = static_cast<double>(bytes) * 60 * 3600 / (1024.0 * 1024.0);
}
BENCHMARK(RecordingOneFrameLine);

void RecordingConsoleCommandLine(benchmark::State& state) {
    carlot::Recording::Entry entry;
    entry.Command = "set /FPS_Character:Walker.InputForward 1";
    for (auto _ : state) {
        ++entry.Frame;
        benchmark::DoNotOptimize(carlot::Recording::EntryLine(entry));
    }
}
BENCHMARK(RecordingConsoleCommandLine);

}  // namespace
