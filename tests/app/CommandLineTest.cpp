#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace carlot {
namespace {

// Taking the list by value lets tests pass a braced list directly. An empty result means refusal,
// and the reason is then in error.
std::optional<CommandLine> Parse(std::vector<std::string> args, std::string& error) {
    return CommandLine::Parse(args, error);
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    std::string error;
    auto options = Parse({"--console", "--seed", "42", "--data-dir=/tmp/d", "--frames", "0", "--scene=Demo",
                          "--log-file", "run.log", "--assets", "/opt/carlot"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->UseConsole);
    EXPECT_TRUE(options->Headless);  // the console has no window
    EXPECT_EQ(options->Seed, 42u);
    EXPECT_EQ(options->DataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(options->Frames, 0);
    EXPECT_EQ(options->Scene, "Demo");
    EXPECT_EQ(options->LogFile, "run.log");
    EXPECT_EQ(options->Assets, std::filesystem::path("/opt/carlot"));
    EXPECT_EQ(options->ToEngineOptions().Seed, 42u);
    EXPECT_FALSE(options->RenderBench);
    EXPECT_TRUE(options->ToEngineOptions().QuietLog);

    auto analytics = Parse({"--analytics-endpoint=http://127.0.0.1:4318", "--analytics-dump"}, error);
    ASSERT_TRUE(analytics) << error;
    EXPECT_EQ(analytics->AnalyticsEndpoint, "http://127.0.0.1:4318");
    EXPECT_TRUE(analytics->AnalyticsDump);
    EXPECT_TRUE(analytics->ConnectivityChecks.empty());

    auto checks =
        Parse({"--connectivity-check", "http://127.0.0.1:8080/", "--connectivity-check=https://lan.test/"}, error);
    ASSERT_TRUE(checks) << error;
    EXPECT_EQ(checks->ConnectivityChecks, (std::vector<std::string>{"http://127.0.0.1:8080/", "https://lan.test/"}));

    auto bench = Parse({"--render-bench", "600", "--scene", "GamePlay"}, error);
    ASSERT_TRUE(bench) << error;
    EXPECT_EQ(bench->RenderBench, 600);
    EXPECT_FALSE(bench->Headless);

    auto autoplay = Parse({"--autoplay", "0.5", "--seed=3"}, error);
    ASSERT_TRUE(autoplay) << error;
    EXPECT_EQ(autoplay->AutoplayMinutes, 0.5f);
    EXPECT_TRUE(autoplay->Headless);  // it has no window to play in

    auto shot = Parse({"--screenshot", "x.png", "--screenshot-at=RepairBay", "--screenshot-sky", "Dusk"}, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->ScreenshotAt, "RepairBay");
    EXPECT_EQ(shot->ScreenshotSky, "Dusk");

    auto defaults = Parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->Headless);
    EXPECT_EQ(defaults->Seed, 1u);
    EXPECT_FALSE(defaults->Frames);

    // The window keeps its diagnostics off the player's terminal unless asked; without a window they are shown.
    const struct {
        std::vector<std::string> args;
        bool quiet;
    } logs[] = {{{}, true}, {{"--verbose"}, false}, {{"--headless"}, false}, {{"--headless", "--verbose"}, false}};
    for (const auto& c : logs) {
        SCOPED_TRACE(c.args.empty() ? "window" : c.args.back());
        auto parsed = Parse(c.args, error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(parsed->ToEngineOptions().QuietLog, c.quiet);
    }
}

TEST(CommandLine, RefusesBadArgumentsNamingThem) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frobnicate"}, "unknown argument \"--frobnicate\""},
        {{"game.sav"}, "unknown argument \"game.sav\""},
        {{"--seed"}, "option --seed needs a value"},
        {{"--seed", "-3"}, "--seed takes a whole number from 0 to 18446744073709551615, got \"-3\""},
        {{"--seed=12x"}, "--seed takes a whole number from 0 to 18446744073709551615, got \"12x\""},
        {{"--frames", "-1"}, "--frames takes a whole number of frames, 0 or more, got \"-1\""},
        {{"--frames", "99999999999"}, "--frames takes a whole number of frames, 0 or more, got \"99999999999\""},
        {{"--data-dir="}, "option --data-dir needs a value, got an empty one"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--render-bench", "0"}, "--render-bench takes a whole number of frames, 1 or more, got \"0\""},
        {{"--headless", "--render-bench", "600"},
         "--screenshot, --frame-stats and --render-bench draw: they cannot go with --headless or --console"},
        {{"--autoplay", "0"}, "--autoplay takes the minutes of play, more than 0 and at most 100000, got \"0\""},
        {{"--autoplay=nan"}, "--autoplay takes the minutes of play, more than 0 and at most 100000, got \"nan\""},
        {{"--autoplay", "10", "--scene", "GamePlay"},
         "--autoplay plays headless from the start of the game for its own time: it cannot go with --console, "
         "--frames, --scene, --screenshot, --frame-stats or --render-bench"},
        {{"--render-bench=600", "--frames", "5"},
         "--render-bench N runs N frames of its own: it cannot go with --frames, --screenshot or --frame-stats"},
        {{"--screenshot", "x.png", "--screenshot-at", "Moon"},
         "--screenshot-at takes a place or work bay of the city (Office, MarketPlace, NeighbourHood, Auction, "
         "RaceCourse, JunkYard, CarWash, RepairBay, PaintPlatform), got \"Moon\""},
        {{"--record", "r.jsonl"},
         "--record records the console's commands: give --console (the window is not recorded yet)"},
        {{"--console", "--record", "r.jsonl", "--replay", "s.jsonl"},
         "--record records the player in the window or the console: it cannot go with --replay, --autoplay, "
         "--screenshot, --frame-stats, --render-bench or --analytics-dump"},
        {{"--replay", "r.jsonl", "--seed", "3"},
         "--replay takes the seed, the scene, the frames and the starting data from the recording: it cannot go "
         "with --console, --autoplay, --frames, --scene, --data-dir, --seed, --screenshot, --frame-stats, "
         "--render-bench or --analytics-dump"},
        {{"--screenshot-sky", "Dusk"},
         "--screenshot-at and --screenshot-sky choose the view of a screenshot: they need --screenshot FILE"},
        {{"--screenshot", "x.png", "--screenshot-at", "Office", "--scene", "Home"},
         "--screenshot-at and --screenshot-sky are views of the play scene: leave out --scene or give GamePlay, not "
         "\"Home\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace carlot
