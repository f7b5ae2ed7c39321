#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot {

// The house ads on show by themselves, for looking at them and for measuring the frames around one: an
// interstitial is asked for every Interval seconds of real time and closed as soon as its close control shows.
// After each one the log tells the frame times from the ask to half a second after the close, and those of the
// frames between two ads to compare. The game adds it only when the store's "AdsShowcase" holds a number of
// seconds; players never have it.
class AdShowcase : public Component {
    CARLOT_COMPONENT(AdShowcase)
public:
    static constexpr const char* kKey = "AdsShowcase";
    float Interval = 8;  ///< seconds of real time between two asks

    void OnFrame() override;
    int Shown() const { return m_shown; }

private:
    enum class Phase { Between, Asked, OnScreen, After };
    void Report(const std::string& what, std::vector<double>& samples);

    Phase m_phase = Phase::Between;
    double m_next = -1;
    double m_phaseEnds = 0;
    int m_shown = 0;
    std::vector<double> m_around;            ///< milliseconds of each frame from the ask to after the close
    std::vector<double> m_between;           ///< milliseconds of each frame with no ad in view
    int m_sinceShow = -1, m_sinceHide = -1;  ///< frames since the ad came or went, while they are counted
    double m_showPeak = 0, m_hidePeak = 0;   ///< the longest of the first frames after it came, after it went
};

}  // namespace carlot
