/*
 * Sorts a copy of the samples for each query and picks one by nearest rank; both report lines are
 * put together from such queries.
 */
#include "desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace carlot {

double FrameStats::Percentile(double percent) const {
    if (m_samples.empty()) return 0;
    std::vector<double> sorted = m_samples;
    std::sort(sorted.begin(), sorted.end());
    double p = std::clamp(percent, 0.0, 100.0);
    // Four samples at 50 percent give rank 2, so index 1; 0 percent gives rank 0, which the clamp
    // below lifts to 1.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

std::string FrameStats::Report() const {
    char line[160];
    std::snprintf(line, sizeof line, "frames %zu: median %.2f ms, p95 %.2f ms, p99 %.2f ms", Count(), Median(),
                  Percentile(95), Percentile(99));
    return line;
}

std::string FrameStats::MedianAndP99() const {
    char line[96];
    std::snprintf(line, sizeof line, "median %.2f ms, p99 %.2f ms", Median(), Percentile(99));
    return line;
}

}  // namespace carlot
