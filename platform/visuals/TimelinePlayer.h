#pragma once

#include <cstdint>

#include "platform/core/Reflection.h"

namespace carlot {

// A cut-scene of a fixed length. It plays from its start each time its object is switched on, in game time (so it
// stands still while the game is paused), holds its last moment when it reaches the end, and stops when its object
// is switched off. Game code reads Duration to know when the cut-scene is over.
class TimelinePlayer : public Component {
    CARLOT_COMPONENT(TimelinePlayer)
public:
    float Duration = 0;        ///< seconds of game time
    bool PlayOnEnable = true;  ///< start playing whenever the object is switched on

    double Time() const { return m_time; }  ///< seconds played since it started
    bool IsPlaying() const { return m_playing; }

    // From the start again, or stopped and back at the start.
    void Play();
    void Stop();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    double m_time = 0;
    bool m_playing = false;
    std::int64_t m_startFrame = -1;  ///< the frame it started in, which does not count towards its time
};

}  // namespace carlot
