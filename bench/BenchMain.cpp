#include <benchmark/benchmark.h>

#include "app/GameAssets.h"

// The benchmarks build the game's scenes from the source tree's data, as the game would from its own folder.
int main(int argc, char** argv) {
    carlot::GameAssets::Use(CARLOT_TEST_ASSETS_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
