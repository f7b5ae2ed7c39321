#pragma once

#include <string>
#include <vector>

namespace carlot {

// Frame times of a run, for the frame-time report: median and the slow tail players feel as stutter.
class FrameStats {
public:
    void Add(double milliseconds) { m_samples.push_back(milliseconds); }
    std::size_t Count() const { return m_samples.size(); }

    // The smallest sample that at least `percent` percent of the samples do not exceed (nearest rank);
    // 0 with no samples.
    double Percentile(double percent) const;
    double Median() const { return Percentile(50); }

    // "frames 300: median 4.21 ms, p95 6.02 ms, p99 9.87 ms"
    std::string Report() const;
    // "median 4.21 ms, p99 9.87 ms"
    std::string MedianAndP99() const;

private:
    std::vector<double> m_samples;
};

}  // namespace carlot
