/*
 * Mixes mono voices into interleaved stereo. SetVoices matches the wanted voices by Id against
 * those playing and sets only gain targets for the known ones; Mix then moves the gains towards
 * them sample by sample, advances the cursors and drops finished voices.
 */
#include "desktop/VoiceMix.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {
constexpr float kRampSeconds = 0.01f;
}

void VoiceMix::SetVoices(const std::vector<Voice>& voices, float masterVolume) {
    // A clamp would let NaN through, so a non-finite volume keeps the last one.
    m_master = std::isfinite(masterVolume) ? std::clamp(masterVolume, 0.0f, 1.0f) : m_master;
    for (Playing& p : m_playing) {
        auto it = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.Id == p.voice.Id; });
        if (it == voices.end()) {
            // Kept in the list until Mix has faded it out, as cutting it here would click.
            p.ending = true;
            p.target = 0;
        } else {
            p.target = std::max(0.0f, it->Gain);
        }
    }
    for (const Voice& v : voices) {
        // Keeps the modulo below from dividing by zero and lets Mix dereference Samples unchecked.
        if (!v.Samples || v.Samples->empty()) continue;
        bool known =
            std::any_of(m_playing.begin(), m_playing.end(), [&](const Playing& p) { return p.voice.Id == v.Id; });
        if (known) continue;
        Playing p;
        p.voice = v;
        auto start = static_cast<std::size_t>(std::max(0.0, v.StartSeconds) * m_rate);
        std::size_t length = v.Samples->size();
        // At 48000 Hz, 1.5 s is sample 72000; a 48000-sample loop joins at 24000, while a one-shot
        // of that length is skipped.
        if (v.Loop) start %= length;
        if (start >= length) continue;  // already over
        p.cursor = start;
        p.target = std::max(0.0f, v.Gain);
        // A voice heard from its start starts at full gain (a click's attack matters); one joined late fades in.
        p.gain = start == 0 ? p.target : 0;
        m_playing.push_back(std::move(p));
    }
}

void VoiceMix::Mix(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    // At 48000 Hz a full ramp takes 480 frames, so a change of 0.5 takes 240.
    const float step = 1.0f / (kRampSeconds * static_cast<float>(m_rate));
    for (Playing& p : m_playing) {
        const std::vector<float>& s = *p.voice.Samples;
        for (int i = 0; i < frames; ++i) {
            if (p.cursor >= s.size()) {
                if (!p.voice.Loop) break;
                p.cursor = 0;
            }
            if (p.gain < p.target)
                p.gain = std::min(p.target, p.gain + step);
            else if (p.gain > p.target)
                p.gain = std::max(p.target, p.gain - step);
            float v = s[p.cursor++] * p.gain * m_master;
            stereo[2 * i] += v;
            stereo[2 * i + 1] += v;
        }
    }
    // A listed voice at zero gain stays and keeps its place in time.
    std::erase_if(m_playing, [](const Playing& p) {
        return (p.ending && p.gain <= 0) || (!p.voice.Loop && p.cursor >= p.voice.Samples->size());
    });
    // Clamped after summing, so 0.7 + 0.7 becomes 1.
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace carlot
