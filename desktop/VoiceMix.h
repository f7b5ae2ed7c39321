#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace carlot {

// Mixes the voices the game plays into the sound card's stereo stream. The game's side says which voices play
// (SetVoices, once a frame); the sound card's side pulls samples (Mix). A voice keeps its own place in its clip from
// the moment it starts, so frame hitches never make music skip; gain changes and ends are ramped so they never
// click. Not thread-safe by itself: the caller locks around both calls.
class VoiceMix {
public:
    struct Voice {
        std::uint64_t Id = 0;
        std::shared_ptr<const std::vector<float>> Samples;  ///< mono, at the mix's rate
        bool Loop = false;
        float Gain = 1;           ///< the voice's own volume
        double StartSeconds = 0;  ///< where in the clip it is when first heard
    };

    explicit VoiceMix(int sampleRate) : m_rate(sampleRate) {}

    // The voices playing now and the listener's volume (0 to 1). Voices not named any more fade out at once.
    void SetVoices(const std::vector<Voice>& voices, float masterVolume);
    // Fills `frames` stereo frames (left, right interleaved), every sample within [-1, 1].
    void Mix(float* stereo, int frames);

    std::size_t VoiceCount() const { return m_playing.size(); }

private:
    struct Playing {
        Voice voice;
        std::size_t cursor = 0;
        float gain = 0;    ///< where the ramp is now
        float target = 0;  ///< where it goes; 0 and ending: removed once silent
        bool ending = false;
    };
    int m_rate;
    float m_master = 1;
    std::vector<Playing> m_playing;
};

}  // namespace carlot
