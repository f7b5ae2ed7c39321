/*
 * Three threads meet here: a helper synthesizes the clips once, the game's thread turns the
 * mixer's voices into a list in Update, and SDL's audio thread fetches samples through Pull. An
 * atomic flag hands over the clip map, a mutex the mix.
 */
#include "desktop/AudioOutput.h"

#include <SDL.h>

#include "desktop/AudioSynth.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

namespace carlot {

AudioOutput::~AudioOutput() {
    // The device goes first, so SDL has stopped calling Pull before the mix is destroyed. The
    // helper writes into this object, so it is joined next.
    if (m_device) SDL_CloseAudioDevice(m_device);
    if (m_synth.joinable()) m_synth.join();
}

bool AudioOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_problem = std::string("the sound system could not start (") + SDL_GetError() + ")";
        m_log.Warning(std::string("no sound: SDL audio could not start (") + SDL_GetError() +
                      "); the game runs silent");
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::Pull;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // Only the frequency may differ from what was asked; SDL converts the rest, so Pull can count
    // on stereo floats.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!m_device) {
        m_problem = std::string("no sound device could be opened (") + SDL_GetError() + ")";
        m_log.Warning(std::string("no sound: no audio device could be opened (") + SDL_GetError() +
                      "); the game runs silent");
        return false;
    }
    m_rate = got.freq;
    // Pull uses m_mix without a null check, so it is made while the device is still paused.
    m_mix = std::make_unique<VoiceMix>(m_rate);
    m_synth = std::thread([this] {
        AudioSynth synth(m_rate);
        for (const char* role : {"menu", "city", "race", "countdown", "click"})
            m_byRole.emplace(role, std::make_shared<const std::vector<float>>(synth.ForRole(role)));
        // Set last: once it reads true, the game's thread may use the finished map unlocked.
        m_clipsReady = true;
    });
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

std::shared_ptr<const std::vector<float>> AudioOutput::ClipFor(const std::string& name) {
    std::string_view role = AudioSynth::RoleForClipName(name);
    auto it = m_byRole.find(role);
    if (it != m_byRole.end()) return it->second;
    if (m_unknown.insert(name).second)
        m_log.Warning("no sound for the clip \"" + name +
                      "\": only music, count-down and click clips are made; it "
                      "plays silent");
    return nullptr;
}

void AudioOutput::Update(Engine& engine) {
    if (!m_device || !m_clipsReady) return;
    AudioMixer& mixer = engine.Service<AudioMixer>();
    std::vector<VoiceMix::Voice> voices;
    for (const auto& v : mixer.Voices()) {
        auto samples = ClipFor(v.Clip.Name);
        if (!samples) continue;
        voices.push_back({v.Id, samples, v.Loop, v.Gain, v.Position});
    }
    // The list is built before locking, so the sound thread waits less.
    std::lock_guard lock(m_mutex);
    m_mix->SetVoices(voices, mixer.Volume());
}

void AudioOutput::Pull(void* self, unsigned char* stream, int bytes) {
    auto& out = *static_cast<AudioOutput*>(self);
    std::lock_guard lock(out.m_mutex);
    // One stereo frame is 8 bytes: 8192 bytes ask for 1024 frames.
    out.m_mix->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace carlot
