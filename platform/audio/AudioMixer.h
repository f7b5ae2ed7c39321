#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"

namespace carlot {

class AudioSource;
class Engine;

// Everything the game plays, and the listener's volume: a service of the run (engine.Service<AudioMixer>()). It
// keeps the voices now playing, which the desktop mixes, and a record of what was played and stopped, which the
// headless game and its tests read. Sounds play in real time: pausing the game (time scale 0) does not stop them.
class AudioMixer {
public:
    explicit AudioMixer(Engine& engine);

    // The master volume the options sliders set, 0 to 1; 1 until the window applies the player's settings.
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    // Under the master volume, music sources (AudioSource::IsMusic) and every other source have a volume each,
    // 0 to 1, set from the player's settings.
    float MusicVolume() const { return m_musicVolume; }
    void SetMusicVolume(float volume);
    float EffectsVolume() const { return m_effectsVolume; }
    void SetEffectsVolume(float volume);

    struct Voice {
        std::uint64_t Id = 0;  ///< stays the same while the voice plays; a new play is a new voice
        Ref<AudioSource> Source;
        AudioClip Clip;
        bool OneShot = false;
        bool Loop = false;
        float VolumeScale = 1;
        double StartedAt = 0;  ///< real time
        double Position = 0;   ///< seconds into the clip now
        float Gain = 1;        ///< the source's volume times the scale and its group's volume; the master comes on top
    };
    // The voices playing now, oldest first. A voice ends at the end of its clip (unless it loops), when it is
    // stopped, and when its source is switched off or destroyed.
    std::vector<Voice> Voices();

    struct Event {
        enum class Kind { Play, OneShot, Stop };
        Kind What = Kind::Play;
        std::string Clip;
        std::string Source;  ///< the path of the source's object
        double Time = 0;     ///< game time
        double RealTime = 0;
        std::string Text() const;  ///< "play menu-theme on /Audio/Music", "one-shot click on ...", "stop ..."
    };
    // The latest events, oldest first (the oldest are dropped past a few hundred).
    const std::deque<Event>& Events() const { return m_events; }
    std::vector<std::string> TakeEventTexts();

    // For AudioSource. A clip (not a one-shot) replaces the one the source plays.
    void Start(AudioSource& source, const AudioClip& clip, bool oneShot, bool loop, float volumeScale);
    // Stops the source's clip and its one-shots; false when nothing was playing.
    bool StopSource(const AudioSource& source);
    // The source's clip voice while it plays, with its position now.
    std::optional<Voice> ClipVoice(const AudioSource& source);

private:
    void Prune();
    void Record(Event::Kind kind, const AudioSource& source, const std::string& clip);
    float Checked(float volume, float current, const char* what);

    Engine& m_engine;
    float m_volume = 1;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    std::vector<Voice> m_voices;
    std::deque<Event> m_events;
    std::uint64_t m_nextId = 1;
};

}  // namespace carlot
