#include "platform/visuals/TimelinePlayer.h"

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(TimelinePlayer, FIELD(Duration), FIELD(PlayOnEnable), OP(Play), OP(Stop));

namespace {
// Game time sums float frame lengths; this keeps a cut-scene from ending one frame late on rounding.
constexpr double kEndTolerance = 1e-6;
}  // namespace

void TimelinePlayer::Play() {
    if (!ActiveAndEnabled()) {  // a switched-off cut-scene does not run; it starts when its object is switched on
        Stop();
        return;
    }
    m_time = 0;
    m_playing = true;
    m_startFrame = Clock().FrameCount;
    if (Duration <= 0) m_playing = false;
}

void TimelinePlayer::Stop() {
    m_time = 0;
    m_playing = false;
}

void TimelinePlayer::OnEnabled() {
    if (PlayOnEnable)
        Play();
    else
        Stop();
}

void TimelinePlayer::OnDisabled() {
    m_playing = false;
}

void TimelinePlayer::OnFrame() {
    if (!m_playing || Clock().FrameCount == m_startFrame) return;
    m_time += Clock().DeltaTime;
    if (m_time + kEndTolerance >= Duration) {
        m_time = Duration;
        m_playing = false;
    }
}

}  // namespace carlot
