#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

namespace carlot {

// The game's one player of music and sound effects. The first manager made lives for the whole run, through every
// scene load, so the music carries on from scene to scene; a manager in a scene loaded later steps aside. Game code
// never touches the clips: it asks AudioManager::Instance for the music or effect it wants.
class AudioManager : public Component {
    CARLOT_COMPONENT(AudioManager)
public:
    static Ref<AudioManager> Instance;

    Ref<AudioSource> MusicSource;  ///< one music clip at a time; looping and base volume are the source's own
    Ref<AudioSource> SFXSource;    ///< effects as one-shots, over each other and over the music
    AudioClip MainMenuClip;
    AudioClip GamePlayClip;
    AudioClip RaceModeClip;
    AudioClip CountDownClip;
    AudioClip ButtonClickClip;

    // Music: always from the start of the clip, even when that clip is already playing.
    void PlayMainMenuAudio();
    void PlayGamePlayAudio();
    void PlayRaceModeAudio();
    void StopMusic();

    // Effects.
    void PlayRaceCountDown();
    void PlayButtonClick();

    void OnCreated() override;

private:
    void PlayMusic(const AudioClip& clip);
};

}  // namespace carlot
