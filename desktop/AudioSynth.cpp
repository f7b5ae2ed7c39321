/*
 * Computes the game's clips by arithmetic, as one-channel float samples at m_rate. ForRole picks
 * the clip for a role: the themes build note lists in beats, which Song sizes and Render adds
 * layer by layer into one looping buffer, while the beeps and the click are written sample by
 * sample. Normalizing comes last, after drums too, since layers are summed without a limit.
 * RoleForClipName turns a clip's name into a role for ForRole's callers.
 */
#include "desktop/AudioSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace carlot {

namespace {

constexpr double kTau = 6.283185307179586;

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880 Hz and 57 gives 220.
double MidiHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The three are absolute notes, not steps from the root: {48, 64, 67} is a low C with E and G more
// than an octave above.
struct Chord {
    int root;  ///< midi note of the bass
    int third;
    int fifth;
};

// Peaks at 0.8 so a one-shot on top of the music leaves some room before the mixer limits.
void Normalize(std::vector<float>& s, float peak = 0.8f) {
    float maxAbs = 0;
    for (float v : s) maxAbs = std::max(maxAbs, std::abs(v));
    // Silence has no peak to scale by and would divide by zero.
    if (maxAbs <= 0) return;
    for (float& v : s) v *= peak / maxAbs;
}

// Adds a soft kick on every beat and an off-beat tick, for the themes that need a pulse.
void AddDrums(std::vector<float>& out, int rate, double bpm, bool ticks) {
    const auto beat = static_cast<std::size_t>(rate * 60.0 / bpm);
    // A fixed seed makes the ticks the same on every run; carrying it on between beats makes one
    // tick differ from the next.
    std::uint32_t noise = 12345;
    for (std::size_t start = 0; start < out.size(); start += beat) {
        double phase = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(rate * 0.15) && start + i < out.size(); ++i) {
            double t = static_cast<double>(i) / rate;
            // The pitch falls from 135 Hz towards 45 Hz, so the phase is summed step by step; the
            // sine of frequency times time would bend the pitch wrongly.
            phase += kTau * (45 + 90 * std::exp(-t * 30)) / rate;
            out[start + i] += static_cast<float>(0.5 * std::sin(phase) * std::exp(-t * 18));
        }
        if (!ticks) continue;
        std::size_t off = start + beat / 2;
        for (std::size_t i = 0; i < static_cast<std::size_t>(rate * 0.03) && off + i < out.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits become a value from -1 to just under 1.
            double white = static_cast<double>(noise >> 8) / (1 << 24) * 2 - 1;
            out[off + i] += static_cast<float>(0.08 * white * std::exp(-static_cast<double>(i) / rate * 120));
        }
    }
}

}  // namespace

// Adds to what out already holds, so layers mix by repeated calls. If there are notes, out must
// not be empty, as its size is the modulus below.
void AudioSynth::Render(std::vector<float>& out, const std::vector<Note>& notes, double bpm, Wave wave) const {
    const double secondsPerBeat = 60.0 / bpm;
    const double attack = wave == Wave::Triangle ? 0.08 : 0.005;
    const double release = wave == Wave::Triangle ? 0.25 : 0.08;
    const std::size_t total = out.size();
    for (const auto& n : notes) {
        double hz = MidiHz(n.midi);
        double length = n.length * secondsPerBeat;
        auto first = static_cast<std::size_t>(n.start * secondsPerBeat * m_rate);
        auto count = static_cast<std::size_t>((length + release) * m_rate);
        for (std::size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / m_rate;
            double env = std::min(1.0, t / attack);
            // After the note's length the level falls to e^-4, about 2%, by the end of the
            // release, so the cut there is hardly heard.
            if (t > length) env *= std::exp(-(t - length) / release * 4);
            double p = std::fmod(hz * t, 1.0);
            double v = 0;
            switch (wave) {
                case Wave::Sine:
                    v = std::sin(kTau * p) + 0.2 * std::sin(2 * kTau * p);
                    break;
                case Wave::Triangle:
                    // Runs from -1 at p = 0 up to 1 at p = 0.5 and back.
                    v = 1 - 4 * std::abs(p - 0.5);
                    break;
                case Wave::Square:
                    v = (p < 0.5 ? 0.6 : -0.6) + 0.3 * std::sin(kTau * p);
                    break;
                case Wave::Pluck:
                    v = std::sin(kTau * p) * std::exp(-t * 6) + 0.3 * std::sin(2 * kTau * p) * std::exp(-t * 10);
                    break;
            }
            // The tail of the last notes runs on into the start, so the loop has no seam.
            out[(first + i) % total] += static_cast<float>(v * env * n.gain);
        }
    }
}

std::vector<float> AudioSynth::Song(double bpm, int bars, const std::vector<Note>& lead, const std::vector<Note>& bass,
                                    const std::vector<Note>& pad, Wave leadWave) const {
    // Four beats a bar: 8 bars at 80 bpm last 24 s, which is 1,152,000 samples at 48000 Hz.
    std::vector<float> out(static_cast<std::size_t>(bars * 4 * 60.0 / bpm * m_rate), 0.0f);
    Render(out, pad, bpm, Wave::Triangle);
    Render(out, bass, bpm, Wave::Sine);
    Render(out, lead, bpm, leadWave);
    return out;
}

std::vector<float> AudioSynth::MenuTheme() const {
    const Chord chords[] = {{48, 64, 67}, {45, 60, 64}, {41, 57, 60}, {43, 59, 62}};  // C Am F G
    std::vector<Note> pad, bass, lead;
    const int melody[] = {0, 2, 1, 2, 0, 1, 2, 1};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar % 4];
        double at = bar * 4.0;
        for (int note : {c.root + 12, c.third, c.fifth}) pad.push_back({at, 4, note, 0.10f});
        bass.push_back({at, 2, c.root, 0.25f});
        bass.push_back({at + 2, 2, c.root + 7, 0.18f});
        const int tones[] = {c.third + 12, c.fifth + 12, c.root + 36};
        // The pattern shifts one step a bar. Bar 0 picks 0, 2, 1, 2, giving 76, 84, 79, 84 over C;
        // bar 4, on C again, picks 0, 1, 2, 1, so the second round differs.
        for (int i = 0; i < 4; ++i) lead.push_back({at + i, 0.9, tones[melody[(bar + i) % 8]], 0.12f});
    }
    auto song = Song(80, 8, lead, bass, pad, Wave::Sine);
    Normalize(song);
    return song;
}

std::vector<float> AudioSynth::CityTheme() const {
    const Chord chords[] = {{41, 57, 60}, {48, 64, 67}, {43, 59, 62}, {45, 60, 64}};  // F C G Am
    std::vector<Note> pad, bass, lead;
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar % 4];
        double at = bar * 4.0;
        for (int note : {c.third, c.fifth}) pad.push_back({at, 4, note, 0.07f});
        // Every fourth eighth-note jumps an octave: 41, 41, 41, 53 over F.
        for (int i = 0; i < 8; ++i) bass.push_back({at + i * 0.5, 0.4, c.root + (i % 4 == 3 ? 12 : 0), 0.22f});
        const int arp[] = {c.third + 12, c.fifth + 12, c.root + 36, c.fifth + 12};
        for (int i = 0; i < 8; ++i) lead.push_back({at + i * 0.5, 0.45, arp[i % 4], 0.16f});
    }
    auto song = Song(110, 8, lead, bass, pad, Wave::Pluck);
    AddDrums(song, m_rate, 110, true);
    Normalize(song);
    return song;
}

std::vector<float> AudioSynth::RaceTheme() const {
    const Chord chords[] = {{45, 60, 64}, {41, 57, 60}, {48, 64, 67}, {43, 59, 62}};  // Am F C G
    std::vector<Note> pad, bass, lead;
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar % 4];
        double at = bar * 4.0;
        for (int i = 0; i < 8; ++i) bass.push_back({at + i * 0.5, 0.35, c.root + (i % 2 ? 12 : 0), 0.24f});
        const int riff[] = {c.root + 24, c.root + 24, c.third, c.fifth, c.root + 24, c.fifth, c.third, c.fifth};
        for (int i = 0; i < 8; ++i) lead.push_back({at + i * 0.5, 0.3, riff[i] + 12, 0.09f});
    }
    auto song = Song(150, 8, lead, bass, pad, Wave::Square);
    AddDrums(song, m_rate, 150, true);
    Normalize(song);
    return song;
}

std::vector<float> AudioSynth::CountDownBeeps() const {
    // The last beep starts at 3 s and lasts 0.6 s, so 3.8 s leaves 0.2 s of quiet.
    std::vector<float> out(static_cast<std::size_t>(m_rate * 3.8), 0.0f);
    for (int beep = 0; beep < 4; ++beep) {
        bool go = beep == 3;
        double hz = go ? 1320 : 660;
        double length = go ? 0.6 : 0.18;
        auto start = static_cast<std::size_t>(beep * m_rate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(length * m_rate) && start + i < out.size(); ++i) {
            double t = static_cast<double>(i) / m_rate;
            // Ramps of 5 ms in and 30 ms out bring both ends of a beep to zero, which avoids a
            // click.
            double env = std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.03);
            out[start + i] +=
                static_cast<float>(0.7 * env * (std::sin(kTau * hz * t) + 0.25 * std::sin(2 * kTau * hz * t)));
        }
    }
    Normalize(out, 0.9f);
    return out;
}

std::vector<float> AudioSynth::ButtonClick() const {
    std::vector<float> out(static_cast<std::size_t>(m_rate * 0.05), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / m_rate;
        // Both sines start at zero, so no attack ramp is needed; the 2000 Hz one dies away faster.
        out[i] = static_cast<float>(std::sin(kTau * 2000 * t) * std::exp(-t * 140) +
                                    0.5 * std::sin(kTau * 900 * t) * std::exp(-t * 90));
    }
    Normalize(out, 0.7f);
    return out;
}

std::vector<float> AudioSynth::ForRole(std::string_view role) const {
    if (role == "menu") return MenuTheme();
    if (role == "city") return CityTheme();
    if (role == "race") return RaceTheme();
    if (role == "countdown") return CountDownBeeps();
    if (role == "click") return ButtonClick();
    return {};
}

}  // namespace carlot

namespace carlot {

// Matches words anywhere in the name, ignoring case. The result views a string literal, not the
// local copy, so it stays valid; no match gives an empty view, for which AudioOutput finds no
// clip.
std::string_view AudioSynth::RoleForClipName(std::string_view clipName) {
    std::string name;
    for (char c : clipName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    // Most specific first: the race count-down is a count-down, not race music.
    if (has("count")) return "countdown";
    if (has("click") || has("button")) return "click";
    if (has("race")) return "race";
    // Menu is tried before game, so "GameMenu" gets menu music.
    if (has("menu")) return "menu";
    if (has("city") || has("game") || has("play")) return "city";
    return {};
}

}  // namespace carlot
