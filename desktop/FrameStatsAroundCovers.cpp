/*
 * Finds the frames whose Covered differs from the frame before and reports each one as a show or a
 * hide. Report uses these changes twice: first to set aside the frames near them, so that the
 * uncovered rest gives a usual frame time, then to print the frames around each change and gather
 * its own time and its peak. FrameStats supplies the medians and percentiles.
 */
#include "desktop/FrameStatsAroundCovers.h"

#include <algorithm>
#include <cstdio>

#include "desktop/FrameStats.h"

namespace carlot {

namespace {

// The offset is printed with its sign: -2 is two frames before the change, +0 the change itself.
std::string FrameLine(const char* kind, std::size_t number, long offset, const FrameStatsAroundCovers::Frame& f) {
    char line[240];
    std::snprintf(line, sizeof line,
                  "%s %zu frame %+ld: %6.2f ms = input %.2f, game %.2f, world %.2f, minimap %.2f, hud %.2f, "
                  "present %.2f%s\n",
                  kind, number, offset, f.Total(), f.Input, f.Game, f.World, f.Minimap, f.Hud, f.Present,
                  f.Covered ? " (covered)" : "");
    return line;
}

}  // namespace

std::vector<std::size_t> FrameStatsAroundCovers::Changes() const {
    std::vector<std::size_t> changes;
    // Starts at 1 because each frame is compared with the one before, so a run that begins covered
    // has no show for it.
    for (std::size_t i = 1; i < m_frames.size(); ++i)
        if (m_frames[i].Covered != m_frames[i - 1].Covered) changes.push_back(i);
    return changes;
}

std::size_t FrameStatsAroundCovers::Shows() const {
    std::size_t shows = 0;
    for (std::size_t i : Changes()) shows += m_frames[i].Covered ? 1 : 0;
    return shows;
}

std::string FrameStatsAroundCovers::Report() const {
    const std::vector<std::size_t> changes = Changes();
    if (changes.empty()) return {};
    // Between: the world in view and no change near, the frames a show or a hide is compared with.
    std::vector<bool> near(m_frames.size(), false);
    // A change at frame 10 marks frames 8 to 12; one at frame 1 starts at 0, as the unsigned
    // subtraction would otherwise wrap.
    for (std::size_t c : changes)
        for (std::size_t i = c >= kBefore ? c - kBefore : 0; i < std::min(m_frames.size(), c + kAfter); ++i)
            near[i] = true;
    FrameStats between;
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        if (!near[i] && !m_frames[i].Covered) between.Add(m_frames[i].Total());
    const double usual = between.Median();

    std::string report;
    FrameStats came, went, cameAround, wentAround;
    std::size_t shows = 0, hides = 0;
    for (std::size_t c : changes) {
        const bool show = m_frames[c].Covered;
        const char* kind = show ? "show" : "hide";
        const std::size_t number = show ? ++shows : ++hides;
        double peak = 0;
        for (std::size_t i = c >= kBefore ? c - kBefore : 0; i < std::min(m_frames.size(), c + kAfter); ++i) {
            const long offset = static_cast<long>(i) - static_cast<long>(c);
            report += FrameLine(kind, number, offset, m_frames[i]);
            // The peak leaves out the frames before the change, which are only printed.
            if (offset >= 0) peak = std::max(peak, m_frames[i].Total());
        }
        (show ? came : went).Add(m_frames[c].Total());
        (show ? cameAround : wentAround).Add(peak);
    }
    char line[256];
    auto summary = [&](const char* what, const FrameStats& at, const FrameStats& around) {
        // A run can end while still covered, which may leave no hide to sum up.
        if (at.Count() == 0) return;
        std::snprintf(line, sizeof line,
                      "%s (%zu): its frame median %.2f ms, worst %.2f ms; worst of it and the next %d: median %.2f "
                      "ms, worst %.2f ms (%.1fx the median between)\n",
                      what, at.Count(), at.Median(), at.Percentile(100), kAfter - 1, around.Median(),
                      around.Percentile(100), usual > 0 ? around.Percentile(100) / usual : 0.0);
        report += line;
    };
    summary("shows", came, cameAround);
    summary("hides", went, wentAround);
    std::snprintf(line, sizeof line,
                  "between, world in view (%zu frames): median %.2f ms, p99 %.2f ms, worst %.2f ms\n", between.Count(),
                  usual, between.Percentile(99), between.Percentile(100));
    report += line;
    return report;
}

}  // namespace carlot
