#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/SceneRegistry.h"
#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "tests/app/BinaryRun.h"
#include "tests/platform/QuietOptions.h"
#include "tests/world/PlaySceneFixture.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/AutoplayChecks.h"

namespace carlot {
namespace {

namespace fs = std::filesystem;

using testing::Outcome;
using testing::RunCommand;

// The built game, as CI runs it: `carlot --autoplay 10 --headless --seed N` in a data folder of the test's own.
Outcome RunAutoplay(int seed, const fs::path& dataDir) {
    const std::string command = std::string("'") + CARLOT_BINARY + "' --autoplay 10 --headless --seed " +
                                std::to_string(seed) + " --data-dir '" + dataDir.string() + "' 2>&1";
    return RunCommand(command);
}

// "  cars bought: 4" -> 4; -1 when the summary has no such line.
int Counted(const std::string& out, const std::string& what) {
    const std::string label = "\n  " + what + ": ";
    const std::size_t at = out.find(label);
    if (at == std::string::npos) return -1;
    const std::size_t from = at + label.size();
    std::size_t to = from;
    while (to < out.size() && out[to] >= '0' && out[to] <= '9') ++to;
    return to > from ? std::stoi(out.substr(from, to - from)) : -1;
}

TEST(Autoplay, TenMinutesOfPlayWithTwoSeedsBuyAndSellAndEveryCheckHolds) {
    for (int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string pattern = (fs::temp_directory_path() / "carlot-autoplay-test-XXXXXX").string();
        const fs::path dir = ::mkdtemp(pattern.data());
        const Outcome run = RunAutoplay(seed, dir);
        const std::string tail = run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
        EXPECT_EQ(run.exitCode, 0) << tail;
        EXPECT_NE(run.out.find("summary: 600.0 s of play"), std::string::npos) << tail;
        EXPECT_NE(run.out.find("\n  every check held\n"), std::string::npos) << tail;
        // A car bought and one sold, or the summary says why not.
        const int bought = Counted(run.out, "cars bought");
        const int sold = Counted(run.out, "cars sold");
        EXPECT_TRUE(bought >= 1 || run.out.find("cars bought: 0 (") != std::string::npos) << tail;
        EXPECT_TRUE(sold >= 1 || run.out.find("cars sold: 0 (") != std::string::npos) << tail;
        EXPECT_NE(run.out.find("main menu: cash 5000; presses Play"), std::string::npos) << "a new game" << tail;
        fs::remove_all(dir);
    }
}

// Each check, on the real play scene, with one thing broken as a fault in the game would break it.
TEST(Autoplay, ChecksCatchWhatBreaksAndLetTheGamesOwnDiagnosticsPass) {
    for (const char* line : {"Car Price is :2000", "Erro", "Value Added is: 5876.908", "Computer list index is 1"})
        EXPECT_TRUE(AutoplayChecks::IsDiagnosticLine(line)) << line;
    for (const char* line : {"Car Price is", "Error: the store is locked", "Erroneous"})
        EXPECT_FALSE(AutoplayChecks::IsDiagnosticLine(line)) << line;

    const struct {
        const char* what;
        std::function<std::string(testing::PlayScene&, AutoplayChecks&)> breakIt;
        const char* expected;
    } cases[] = {
        {"a stray error line",
         [](testing::PlayScene& play, AutoplayChecks& checks) {
             play.engine.Logger().Error("Car Price is :2000");
             play.engine.Logger().Error("the buyer has no car");
             return checks.CheckLog();
         },
         "an error logged: \"the buyer has no car\""},
        {"a fault caught in a hook",
         [](testing::PlayScene& play, AutoplayChecks& checks) {
             play.engine.Logger().Error("GameManager.OnFrame failed: vector::at");
             return checks.CheckLog();
         },
         "a crash, caught by the runtime"},
        {"negative cash",
         [](testing::PlayScene& play, AutoplayChecks& checks) {
             play.Store().SetFloat(PlayerWallet::BALANCE_KEY, -1);
             PlayerWallet::Instance->Balance = -1;
             return checks.CheckCash(true);
         },
         "the cash is negative: -1"},
        {"cash not stored",
         [](testing::PlayScene&, AutoplayChecks& checks) {
             PlayerWallet::Instance->Balance = 4000;
             return checks.CheckCash(true);
         },
         "the stored cash is 5000 while the wallet holds 4000"},
        {"the HUD's cash left behind",
         [](testing::PlayScene& play, AutoplayChecks& checks) {
             play.Store().SetFloat(PlayerWallet::BALANCE_KEY, 4000);
             PlayerWallet::Instance->Balance = 4000;
             return checks.CheckCash(true);
         },
         "the HUD shows the cash as \"5000\" while the wallet holds 4000"},
        {"cash the books do not explain",
         [](testing::PlayScene& play, AutoplayChecks& checks) {
             play.Store().SetFloat(PlayerWallet::BALANCE_KEY, 4000);
             PlayerWallet::Instance->Balance = 4000;
             play.Hud().Balance->Text = "$4000";
             return checks.CheckCash(true);
         },
         "the books sum to 5000.00 while the wallet holds 4000"},
        {"an owned car missing from the saved list",
         [](testing::PlayScene& play, AutoplayChecks& checks) {
             const auto* car = play.ActiveScene().FindComponent<CarEntity>();
             play.Store().SetInt(car->CarID, CarInventory::kOwned);
             return checks.CheckSavedList(true);
         },
         "is marked owned but missing from the saved list of owned cars"},
        {"an owned car outside its slot",
         [](testing::PlayScene& play, AutoplayChecks& checks) {
             const std::string id = play.ActiveScene().FindComponent<CarEntity>()->CarID;
             play.Store().SetInt(id, CarInventory::kOwned);
             play.Inventory().AddCar(id, "Marlow", "Hatch", 2004, 2000);
             play.Reload();
             if (std::string held = checks.CheckParking(); !held.empty()) return "parked wrong at once: " + held;
             for (const auto* car : play.ActiveScene().FindComponents<CarEntity>(true))
                 if (car->CarID == id)
                     car->Owner().SetPose(car->Owner().Position() + Vec3{3, 0, 0}, car->Owner().Rotation());
             return checks.CheckParking();
         },
         "after the play scene loaded, not in its slot 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PlayScene play;
        play.MarkVisited();
        play.Start();
        AutoplayChecks checks(play.engine);
        ASSERT_EQ(checks.CheckLog(), "");
        ASSERT_EQ(checks.CheckCash(true), "");
        ASSERT_EQ(checks.CheckSavedList(true), "");
        EXPECT_NE(c.breakIt(play, checks).find(c.expected), std::string::npos);
    }
}

// The run stops at the first broken check and ends with exit code 1, naming it.
TEST(Autoplay, ABrokenCheckEndsTheRunWithExitCodeOne) {
    Engine engine(testing::QuietOptions());
    RegisterScenes(engine);
    engine.LoadSceneNow(DefaultSceneName());
    std::ostringstream out;
    Autoplay autoplay(engine, out);
    engine.Logger().Error("the store could not be written");
    EXPECT_EQ(autoplay.Play(60), 1);
    EXPECT_EQ(autoplay.Report().broken, "an error logged: \"the store could not be written\"");
    EXPECT_LT(autoplay.Report().playSeconds, 1.0f);
}

}  // namespace
}  // namespace carlot
