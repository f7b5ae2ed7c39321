// Runs every console scenario in tests/scenarios/*.txt, each in a fresh engine with every scene of the game and the
// demo scene registered and the default scene loaded, preferences in memory, seed 1, and the console's calendar
// starting at 2026-01-01 00:00 UTC (the time the ad layer's fetch reports), as in every console run. A scenario file is
// a console session written down:
//
//     # Lines starting with '#', and blank lines, are comments.
//     > COMMAND        a console command, exactly as typed
//     OUTPUT           every line the console prints for it, its final `ok` or `error: REASON` line included
//
// The console's output for each command must match the lines under it exactly; the first difference fails the
// scenario with its file and line, and the scenario stops there (what follows depends on it). An empty value prints
// no line, so no expected line is ever blank. Static fields of game classes keep their values from one scenario to
// the next, as they would across scene loads: a scenario that reads one sets it first. The ad layer's statics are
// the exception: each scenario starts them as a run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "app/Console.h"
#include "app/SceneRegistry.h"
#include "platform/net/HttpDates.h"
#include "tests/app/DemoScene.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

struct Step {
    int line = 0;
    std::string command;
    std::string expected;
};

std::vector<fs::path> ScenarioFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(CARLOT_TESTS_DIR) / "scenarios"))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The steps of a scenario, or a message saying where the file is malformed.
std::vector<Step> ReadScenario(const fs::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return {};
    }
    std::vector<Step> steps;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text.front() == '#') continue;
        if (text.starts_with("> ")) {
            steps.push_back({number, text.substr(2), ""});
        } else if (steps.empty()) {
            error = file.filename().string() + ":" + std::to_string(number) + ": output before the first command";
            return {};
        } else {
            steps.back().expected += text + "\n";
        }
    }
    for (const auto& step : steps)
        if (step.expected.empty()) {
            error = file.filename().string() + ":" + std::to_string(step.line) + ": \"" + step.command +
                    "\" has no expected output (at least its ok or error line)";
            return {};
        }
    return steps;
}

class Scenario : public ::testing::TestWithParam<fs::path> {};

TEST_P(Scenario, RunsAsWritten) {
    std::string error;
    auto steps = ReadScenario(GetParam(), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(steps.empty()) << GetParam() << " has no commands";

    // Each scenario is a run of its own: the ad layer's statics start as a run starts them.
    AdConstants::ResetForTests();
    AdController::ResetForTests();
    const EngineOptions options = testing::QuietOptions();
    Engine engine(options);
    RegisterScenes(engine);
    RegisterDemoScene(engine);
    engine.LoadSceneNow(DefaultSceneName());
    Console console(engine);
    for (const auto& step : steps) {
        std::string output = console.Execute(step.command);
        if (output != step.expected) {
            ADD_FAILURE() << GetParam().filename().string() << ":" << step.line << ": > " << step.command
                          << "\nexpected:\n"
                          << step.expected << "got:\n"
                          << output;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, ::testing::ValuesIn(ScenarioFiles()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace carlot
