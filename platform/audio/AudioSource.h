#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflection.h"

namespace carlot {

// A place sounds come from. Its clip plays one at a time (starting one replaces the one playing, from the start);
// one-shots overlap each other and the clip. It plays only while its object is on and it is enabled.
class AudioSource : public Component {
    CARLOT_COMPONENT(AudioSource)
public:
    AudioClip Clip;
    bool Loop = false;
    float Volume = 1;  ///< 0 to 1
    bool PlayOnEnable = false;
    bool IsMusic = false;  ///< heard at the player's music volume; otherwise at the effects volume

    // Plays Clip from its start, replacing the clip playing (one-shots go on).
    void Play();
    void Play(const AudioClip& clip);
    // Silences the source: its clip and its one-shots.
    void Stop();
    // Plays a clip once over whatever the source plays.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);

    bool IsPlaying() const;  ///< the clip plays (one-shots do not count)
    double Time() const;     ///< seconds into the clip playing, 0 when none

    void OnEnabled() override;
    void OnDisabled() override;

private:
    bool CanPlay(const AudioClip& clip) const;
};

}  // namespace carlot
