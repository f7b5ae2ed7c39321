/*
 * Tracks which sounds are playing by arithmetic on the real-time clock: a voice stores its start
 * time, and position and end are worked out from that on demand. Nothing ticks here, so the calls
 * that read or change the voices run Prune first to drop those that have ended. Starts and stops
 * also go into a bounded event queue; a clip that runs out or is replaced leaves no stop event.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"

namespace carlot {

namespace {
constexpr std::size_t kEventsKept = 512;
// Real time sums float frame lengths; this keeps a clip from ending one frame late on rounding.
constexpr double kEndTolerance = 1e-6;
}  // namespace

AudioMixer::AudioMixer(Engine& engine) : m_engine(engine) {}

void AudioMixer::SetVolume(float volume) {
    m_volume = Checked(volume, m_volume, "audio volume");
}

void AudioMixer::SetMusicVolume(float volume) {
    m_musicVolume = Checked(volume, m_musicVolume, "music volume");
}

void AudioMixer::SetEffectsVolume(float volume) {
    m_effectsVolume = Checked(volume, m_effectsVolume, "effects volume");
}

// The finite test has to come before the clamp, since NaN fails both of clamp's comparisons and
// would be stored as the volume. Infinity is refused as well and keeps the current value, while
// 1.4 becomes 1 and -0.2 becomes 0.
float AudioMixer::Checked(float volume, float current, const char* what) {
    if (!std::isfinite(volume)) {
        m_engine.Logger().Warning(std::string("the ") + what + " asked for is not a number; it stays at " +
                                  AmountText(current));
        return current;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}

std::vector<AudioMixer::Voice> AudioMixer::Voices() {
    Prune();
    double now = m_engine.Clock().RealTime;
    std::vector<Voice> playing = m_voices;
    for (Voice& v : playing) {
        double elapsed = now - v.StartedAt;
        // A looping 60-second clip started at 10 is at 5 seconds when the clock reads 135, as 125
        // wraps twice. Prune has removed zero-length clips, so the divisor is positive.
        v.Position = v.Loop ? std::fmod(elapsed, static_cast<double>(v.Clip.Length)) : elapsed;
        const AudioSource* source = v.Source.Get();
        float group = source && source->IsMusic ? m_musicVolume : m_effectsVolume;
        // Only the source's volume is clamped; a VolumeScale above 1 can lift the gain past 1.
        // Volume 0.5, scale 1 and group 0.8 give 0.4.
        v.Gain = std::clamp(source ? source->Volume : 0.0f, 0.0f, 1.0f) * v.VolumeScale * group;
    }
    return playing;
}

std::string AudioMixer::Event::Text() const {
    const char* verb = What == Kind::Play ? "play " : What == Kind::OneShot ? "one-shot " : "stop ";
    return verb + Clip + " on " + Source;
}

std::vector<std::string> AudioMixer::TakeEventTexts() {
    std::vector<std::string> texts;
    for (const Event& e : m_events) texts.push_back(e.Text());
    m_events.clear();
    return texts;
}

void AudioMixer::Start(AudioSource& source, const AudioClip& clip, bool oneShot, bool loop, float volumeScale) {
    Prune();
    if (!oneShot)  // a source plays one clip at a time: the new one replaces it
        std::erase_if(m_voices, [&](const Voice& v) { return !v.OneShot && v.Source.Get() == &source; });
    Voice voice;
    voice.Id = m_nextId++;
    voice.Source = source.SelfAs<AudioSource>();
    voice.Clip = clip;
    voice.OneShot = oneShot;
    voice.Loop = loop && !oneShot;
    voice.VolumeScale = std::max(0.0f, volumeScale);
    voice.StartedAt = m_engine.Clock().RealTime;
    m_voices.push_back(std::move(voice));
    Record(oneShot ? Event::Kind::OneShot : Event::Kind::Play, source, clip.Name);
}

bool AudioMixer::StopSource(const AudioSource& source) {
    Prune();
    std::string stopped;
    bool any = false;
    std::erase_if(m_voices, [&](const Voice& v) {
        if (v.Source.Get() != &source) return false;
        // One stop event covers all voices removed, so it needs one name: the clip's if it was
        // playing, otherwise that of the oldest one-shot.
        if (!v.OneShot || stopped.empty()) stopped = v.Clip.Name;
        any = true;
        return true;
    });
    if (any) Record(Event::Kind::Stop, source, stopped);
    return any;
}

std::optional<AudioMixer::Voice> AudioMixer::ClipVoice(const AudioSource& source) {
    Prune();
    for (const Voice& v : m_voices)
        if (!v.OneShot && v.Source.Get() == &source) {
            Voice now = v;
            double elapsed = m_engine.Clock().RealTime - v.StartedAt;
            now.Position = v.Loop ? std::fmod(elapsed, static_cast<double>(v.Clip.Length)) : elapsed;
            return now;
        }
    return std::nullopt;
}

void AudioMixer::Prune() {
    double now = m_engine.Clock().RealTime;
    std::erase_if(m_voices, [&](const Voice& v) {
        if (v.Source.Empty() || v.Clip.Length <= 0) return true;
        // A 2-second clip started at 5 is dropped once the clock is within a millionth of a second
        // of 7.
        return !v.Loop && now - v.StartedAt + kEndTolerance >= v.Clip.Length;
    });
}

void AudioMixer::Record(Event::Kind kind, const AudioSource& source, const std::string& clip) {
    // The path is copied as text, so the event stays readable after the source is gone.
    m_events.push_back({kind, clip, source.Owner().Path(), m_engine.Clock().Time, m_engine.Clock().RealTime});
    if (m_events.size() > kEventsKept) m_events.pop_front();
}

}  // namespace carlot
