#pragma once

#include <string_view>
#include <vector>

namespace carlot {

// The game's music and effects, made in code when the window opens so the game ships no sound files. Each clip is
// mono, at `sampleRate`, with every sample in [-1, 1].
class AudioSynth {
public:
    explicit AudioSynth(int sampleRate) : m_rate(sampleRate) {}

    std::vector<float> MenuTheme() const;       ///< calm, loops seamlessly
    std::vector<float> CityTheme() const;       ///< light and steady, loops seamlessly
    std::vector<float> RaceTheme() const;       ///< fast and driving, loops seamlessly
    std::vector<float> CountDownBeeps() const;  ///< three low beeps a second apart, then a high one for "Go!"
    std::vector<float> ButtonClick() const;     ///< a short tick

    // A clip by its role ("menu", "city", "race", "countdown", "click"); empty for any other.
    std::vector<float> ForRole(std::string_view role) const;
    // The role a clip of the game plays, read from its name ("MainMenuClip", "race-theme", "ButtonClick"...);
    // empty when the name says nothing we have a sound for.
    static std::string_view RoleForClipName(std::string_view clipName);

private:
    struct Note {
        double start;   ///< beats
        double length;  ///< beats
        int midi;
        float gain;
    };
    enum class Wave { Sine, Triangle, Square, Pluck };
    void Render(std::vector<float>& out, const std::vector<Note>& notes, double bpm, Wave wave) const;
    std::vector<float> Song(double bpm, int bars, const std::vector<Note>& lead, const std::vector<Note>& bass,
                            const std::vector<Note>& pad, Wave leadWave) const;

    int m_rate;
};

}  // namespace carlot
