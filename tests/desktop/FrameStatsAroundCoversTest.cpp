/*
 * Feeds made-up frames to FrameStatsAroundCovers and checks the text it reports. A change of the
 * covered flag from one frame to the next counts as a show or a hide; the frames around it are
 * listed by offset, and the uncovered ones further off form the baseline for the slowdown factors.
 */
#include <gtest/gtest.h>

#include "desktop/FrameStatsAroundCovers.h"

namespace carlot {
namespace {

// A frame's total is the game's 1 ms plus world, so world 9 makes a 10 ms frame.
FrameStatsAroundCovers::Frame Frame(double world, bool covered) {
    FrameStatsAroundCovers::Frame frame;
    frame.Game = 1;
    frame.World = world;
    frame.Covered = covered;
    return frame;
}

// An ad comes in a 40 ms frame and goes in a 60 ms one; the frames next to either change are not counted as between,
// and one slow frame between ads is.
TEST(FrameStatsAroundCovers, TellsTheFramesOfAShowAndAHideFromThoseBetween) {
    FrameStatsAroundCovers stats;
    for (int i = 0; i < 20; ++i) stats.Add(Frame(i == 5 ? 24 : 9, false));
    stats.Add(Frame(39, true));
    for (int i = 0; i < 10; ++i) stats.Add(Frame(4, true));
    stats.Add(Frame(59, false));
    for (int i = 0; i < 20; ++i) stats.Add(Frame(9, false));
    EXPECT_EQ(stats.Shows(), 1u);

    // The 36 frames between are the 20 before the show less the last 2, and the 20 after the
    // hide's own frame less the first 2. Nearest rank puts p99 at the 36th, the 25 ms frame.
    const std::string report = stats.Report();
    for (const char* line : {
             "show 1 frame -2:  10.00 ms = input 0.00, game 1.00, world 9.00, minimap 0.00, hud 0.00, present 0.00\n",
             "show 1 frame +0:  40.00 ms = input 0.00, game 1.00, world 39.00, minimap 0.00, hud 0.00, present "
             "0.00 (covered)\n",
             "hide 1 frame -1:   5.00 ms",
             "hide 1 frame +0:  60.00 ms",
             "hide 1 frame +2:  10.00 ms",
             "shows (1): its frame median 40.00 ms, worst 40.00 ms; worst of it and the next 2: median 40.00 ms, "
             "worst 40.00 ms (4.0x the median between)\n",
             "hides (1): its frame median 60.00 ms, worst 60.00 ms; worst of it and the next 2: median 60.00 ms, "
             "worst 60.00 ms (6.0x the median between)\n",
             "between, world in view (36 frames): median 10.00 ms, p99 25.00 ms, worst 25.00 ms\n",
         }) {
        SCOPED_TRACE(line);
        EXPECT_NE(report.find(line), std::string::npos) << report;
    }
    EXPECT_EQ(report.find("frame +3"), std::string::npos) << report;
}

TEST(FrameStatsAroundCovers, SaysNothingWhenNoPanelCameOrWent) {
    FrameStatsAroundCovers stats;
    EXPECT_EQ(stats.Report(), "");
    // Covered from the first frame on, so no change is seen and no show is counted.
    for (int i = 0; i < 5; ++i) stats.Add(Frame(9, true));
    EXPECT_EQ(stats.Shows(), 0u);
    EXPECT_EQ(stats.Report(), "");
}

}  // namespace
}  // namespace carlot
