// The console's line parser and command dispatch on a live scene: the input is a script of console lines, run in a
// fresh run of the game (preferences in memory, seed 1) on the demo scene or the play scene, as its first byte
// picks. Whatever the lines:
//   - nothing crashes and no fault escapes: every command ends with exactly one status line, "ok" or "error: ...",
//     and no other line of its output looks like one;
//   - a blank line or a comment gives nothing.
// Lines that would only make the run long (more than 240 frames in all, a third scene load) are left out.

#include <algorithm>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/SceneRegistry.h"
#include "platform/core/ValueText.h"
#include "tests/app/DemoCounter.h"
#include "tests/app/DemoScene.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/platform/QuietOptions.h"
#include "world/GameManager.h"

namespace carlot::fuzz {
namespace {

constexpr int kMostFrames = 240;  ///< of an input, by frames and advance together
constexpr int kMostLoads = 2;

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

std::string_view Word(std::string_view line, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t k = 0;; ++k) {
        at = line.find_first_not_of(" \t\r\v\f", at);
        if (at == std::string_view::npos) return {};
        std::size_t end = line.find_first_of(" \t\r\v\f", at);
        if (k == index) return line.substr(at, end == std::string_view::npos ? end : end - at);
        if (end == std::string_view::npos) return {};
        at = end;
    }
}

// What an input may still run: its lines' parsing is what matters, and the console checks them all the same.
struct Budget {
    int frames = kMostFrames;
    int loads = kMostLoads;

    bool Takes(std::string_view line) {
        std::string_view command = Word(line, 0);
        std::string_view amount = Word(line, 1);
        int cost = 0;
        if (command == "frames") {
            int frames = 0;
            if (ParseIntText(amount, frames).empty()) cost = frames;
        } else if (command == "advance") {
            float seconds = 0;
            if (ParseFloatText(amount, seconds).empty() && seconds > 0)
                cost = seconds * 60 > kMostFrames ? kMostFrames + 1 : static_cast<int>(seconds * 60);
        } else if (command == "load") {
            if (--loads < 0) return false;
        }
        if (cost > frames) return false;
        frames -= std::max(cost, 0);
        return true;
    }
};

void CheckFramed(std::string_view line, const std::string& output) {
    std::string_view trimmed = line.substr(std::min(line.find_first_not_of(" \t\r\n\v\f"), line.size()));
    if (trimmed.empty() || trimmed.front() == '#') {
        Check(output.empty(), "a blank line or a comment gives nothing");
        return;
    }
    Check(!output.empty() && output.back() == '\n', "every command's output ends a line");
    std::vector<std::string_view> lines = Lines(std::string_view(output).substr(0, output.size() - 1));
    Check(!lines.empty(), "every command ends with a status line");
    std::string_view status = lines.back();
    Check(status == "ok" || status.starts_with("error: "), "the last line is ok or error: ...");
    if (status.starts_with("error: ")) Check(lines.size() == 1, "an error is the command's only line");
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        Check(!(lines[k] == "ok" || lines[k].starts_with("error:")), "no output line looks like a status line");
}

}  // namespace
}  // namespace carlot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carlot;
    if (size == 0) return 0;
    fuzz::RegisterTypesOnce();
    // A fresh run each time, as the game starts: what one input set must not be there for the next.
    GameManager::ResetStatics();
    DemoCounter::ResetTotal();
    Engine engine(testing::QuietOptions());
    RegisterScenes(engine);
    RegisterDemoScene(engine);
    engine.LoadSceneNow(data[0] % 2 == 0 ? "Demo" : "GamePlay");
    Console console(engine);
    fuzz::Budget budget;
    for (std::string_view line : fuzz::Lines(fuzz::TextOf(data + 1, size - 1))) {
        if (console.Finished()) break;
        if (!budget.Takes(line)) continue;
        fuzz::CheckFramed(line, console.Execute(line));
        engine.Logger().TakeCaptured();
    }
    return 0;
}
