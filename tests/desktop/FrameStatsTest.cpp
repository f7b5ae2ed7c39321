/*
 * Checks the nearest-rank percentiles and report text of FrameStats with samples whose ranks are
 * easy to count.
 */
#include <gtest/gtest.h>

#include "desktop/FrameStats.h"

namespace carlot {
namespace {

TEST(FrameStats, NearestRankPercentiles) {
    FrameStats stats;
    EXPECT_EQ(stats.Median(), 0);
    for (int ms = 100; ms >= 1; --ms) stats.Add(ms);  // order of arrival does not matter
    EXPECT_EQ(stats.Median(), 50);
    EXPECT_EQ(stats.Percentile(95), 95);
    EXPECT_EQ(stats.Percentile(99), 99);
    EXPECT_EQ(stats.Percentile(100), 100);
    // There is no rank 0, so 0 gives the smallest sample.
    EXPECT_EQ(stats.Percentile(0), 1);
    EXPECT_EQ(stats.Report(), "frames 100: median 50.00 ms, p95 95.00 ms, p99 99.00 ms");
    EXPECT_EQ(stats.MedianAndP99(), "median 50.00 ms, p99 99.00 ms");
}

TEST(FrameStats, ASingleSlowFrameShowsInTheTail) {
    FrameStats stats;
    for (int i = 0; i < 99; ++i) stats.Add(4);
    stats.Add(40);
    EXPECT_EQ(stats.Median(), 4);
    // Of 100 samples p99 is the 99th in order, still 4; 99.5 rounds up to the 100th, the slow 40.
    EXPECT_EQ(stats.Percentile(99), 4);
    EXPECT_EQ(stats.Percentile(99.5), 40);
}

}  // namespace
}  // namespace carlot
