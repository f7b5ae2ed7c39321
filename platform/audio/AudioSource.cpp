/*
 * Lets a scene object play sounds by passing its requests to the engine's AudioMixer. The
 * component holds only settings; whether it plays and how far along it is are asked of the mixer
 * each time. Both ways of starting a sound go through CanPlay first, and being disabled silences
 * the clip and one-shots alike.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

namespace carlot {

namespace {
// Play is overloaded; buttons and the console reach the one that plays the source's Clip.
constexpr void (AudioSource::*kPlayClip)() = &AudioSource::Play;
}  // namespace

CARLOT_REFLECT(AudioSource, FIELD(Clip), FIELD(Loop), FIELD(Volume), FIELD(PlayOnEnable), FIELD(IsMusic),
               ::carlot::reflection::MakeOperation<Self>("Play", kPlayClip), OP(Stop));

void AudioSource::Play() {
    if (!CanPlay(Clip)) return;
    GetEngine().Service<AudioMixer>().Start(*this, Clip, false, Loop, 1);
}

// The given clip stays in Clip even when CanPlay then refuses it, so a later Play() uses it.
void AudioSource::Play(const AudioClip& clip) {
    Clip = clip;
    Play();
}

void AudioSource::Stop() {
    GetEngine().Service<AudioMixer>().StopSource(*this);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!CanPlay(clip)) return;
    GetEngine().Service<AudioMixer>().Start(*this, clip, true, false, volumeScale);
}

bool AudioSource::IsPlaying() const {
    return GetEngine().Service<AudioMixer>().ClipVoice(*this).has_value();
}

double AudioSource::Time() const {
    auto voice = GetEngine().Service<AudioMixer>().ClipVoice(*this);
    return voice ? voice->Position : 0;
}

// Play goes through CanPlay, so the component must already count as active and enabled when this
// runs, or nothing starts.
void AudioSource::OnEnabled() {
    if (PlayOnEnable) Play();
}

void AudioSource::OnDisabled() {
    GetEngine().Service<AudioMixer>().StopSource(*this);
}

bool AudioSource::CanPlay(const AudioClip& clip) const {
    if (clip.Empty()) {
        Logger().Warning("audio source " + Owner().Path() + " was asked to play but has no clip; nothing plays");
        return false;
    }
    if (!ActiveAndEnabled()) {
        Logger().Warning("audio source " + Owner().Path() + " is switched off and cannot play " + clip.Name +
                         "; switch it on first");
        return false;
    }
    return true;
}

}  // namespace carlot
