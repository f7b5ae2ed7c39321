#include "frontend/AudioManager.h"

#include "platform/core/Singleton.h"

namespace carlot {

Ref<AudioManager> AudioManager::Instance;

CARLOT_REFLECT(AudioManager, FIELD(Instance), FIELD(MusicSource), FIELD(SFXSource), FIELD(MainMenuClip),
               FIELD(GamePlayClip), FIELD(RaceModeClip), FIELD(CountDownClip), FIELD(ButtonClickClip),
               OP(PlayMainMenuAudio), OP(PlayGamePlayAudio), OP(PlayRaceModeAudio), OP(StopMusic),
               OP(PlayRaceCountDown), OP(PlayButtonClick));

// A scene holding a second manager (the main menu loaded again) keeps the first one and its music.
void AudioManager::OnCreated() {
    singleton::KeepFirstDestroyLater(Instance, *this);
}

void AudioManager::PlayMusic(const AudioClip& clip) {
    AudioSource* music = MusicSource.Get();
    if (!music) return;
    music->IsMusic = true;  // heard at the player's music volume, whatever the scene left it at
    music->Stop();
    music->Clip = clip;
    music->Play();
}

void AudioManager::PlayMainMenuAudio() {
    PlayMusic(MainMenuClip);
}
void AudioManager::PlayGamePlayAudio() {
    PlayMusic(GamePlayClip);
}
void AudioManager::PlayRaceModeAudio() {
    PlayMusic(RaceModeClip);
}

void AudioManager::StopMusic() {
    if (auto* music = MusicSource.Get()) music->Stop();
}

void AudioManager::PlayRaceCountDown() {
    if (auto* sfx = SFXSource.Get()) sfx->PlayOneShot(CountDownClip, 1);
}

void AudioManager::PlayButtonClick() {
    if (auto* sfx = SFXSource.Get()) sfx->PlayOneShot(ButtonClickClip, 1);
}

}  // namespace carlot
