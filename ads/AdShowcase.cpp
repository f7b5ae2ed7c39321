/*
 * Runs interstitial ads in a loop and logs how long frames take around and between them. Each
 * frame, OnFrame adds the frame time to one of two sample lists and moves a four-phase cycle on:
 * wait out the interval, ask AdController for an ad, press close while the house ad screen shows,
 * then sample briefly after it goes. Report summarises a list and empties it, so each log line
 * covers a single stretch.
 */
#include "ads/AdShowcase.h"

#include <algorithm>
#include <cstdio>

#include "ads/AdController.h"
#include "ads/HouseAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace carlot {

CARLOT_REFLECT(AdShowcase, FIELD(Interval));

namespace {
constexpr double kAfterClose = 0.5;  ///< seconds of real time still counted as around the ad
constexpr double kNoAdAfter = 4;     ///< an ask that brought nothing on screen by then is given up
}  // namespace

void AdShowcase::OnFrame() {
    AdController* ads = AdController::instance.Get();
    // Only the component on the same object as the current controller instance runs.
    if (!ads || ads != Owner().Get<AdController>()) return;
    auto* screen = Owner().Get<HouseAdScreen>();
    const double now = Clock().RealTime;
    const double frame = Clock().RealDeltaTime * 1000.0;
    // A negative m_next means nothing is scheduled yet, so the first ask waits a full Interval.
    if (m_next < 0) m_next = now + Interval;
    const bool showing = screen && screen->Showing();
    // A frame's time arrives with the next one: the first three after a change hold the frames that drew it.
    if (m_sinceShow >= 0 && m_sinceShow++ < 3) m_showPeak = std::max(m_showPeak, frame);
    if (m_sinceHide >= 0 && m_sinceHide++ < 3) m_hidePeak = std::max(m_hidePeak, frame);

    switch (m_phase) {
        case Phase::Between:
            m_between.push_back(frame);
            if (now < m_next) return;
            m_next = now + Interval;
            Report("frames between ads", m_between);
            m_phase = Phase::Asked;
            // Set before ShowAd; the screen is first looked at on the next frame.
            m_phaseEnds = now + kNoAdAfter;
            ads->ShowAd(AdType::INTERSTITIAL);
            return;
        case Phase::Asked:
            m_around.push_back(frame);
            if (showing) {
                ++m_shown;
                m_phase = Phase::OnScreen;
                m_sinceShow = 0;
                m_showPeak = 0;
            } else if (now >= m_phaseEnds) {
                Logger().Info("AdShowcase: no ad came on screen this time");
                m_around.clear();
                m_phase = Phase::Between;
            }
            return;
        case Phase::OnScreen:
            m_around.push_back(frame);
            if (showing) {
                screen->TryClose();  // refused until the close control shows
                // Asked again because TryClose may have just closed it; the After phase then
                // starts in this same frame.
                if (screen->Showing()) return;
            }
            m_phase = Phase::After;
            m_phaseEnds = now + kAfterClose;
            m_sinceHide = 0;
            m_hidePeak = 0;
            return;
        case Phase::After:
            m_around.push_back(frame);
            if (now < m_phaseEnds) return;
            Report("frames around ad " + std::to_string(m_shown), m_around);
            {
                char line[120];
                std::snprintf(line, sizeof line,
                              "AdShowcase: ad %d came in a frame of %.2f ms and went in one of %.2f ms", m_shown,
                              m_showPeak, m_hidePeak);
                Logger().Info(line);
            }
            m_sinceShow = m_sinceHide = -1;
            m_phase = Phase::Between;
            // With a short Interval m_next may already have passed; this leaves at least a second
            // of between-ads samples.
            m_next = std::max(m_next, now + 1.0);
            return;
    }
}

void AdShowcase::Report(const std::string& what, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    char line[200];
    // Both indexes round down and stay in range: 200 samples give median index 100 and p99 index
    // 198, one sample gives 0 for both.
    std::snprintf(line, sizeof line, "AdShowcase: %s: %zu, median %.2f ms, p99 %.2f ms, longest %.2f ms", what.c_str(),
                  samples.size(), samples[samples.size() / 2], samples[(samples.size() * 99) / 100], samples.back());
    Logger().Info(line);
    samples.clear();
}

}  // namespace carlot
