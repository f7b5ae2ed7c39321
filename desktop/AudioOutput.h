#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desktop/VoiceMix.h"

namespace carlot {

class Engine;
class Log;

// Makes the game's audio heard: opens the sound card through SDL, synthesizes the game's clips on a helper thread
// at start-up, and each frame hands the mixer's playing voices and the listener's volume to the sound card's
// stream. Without a sound card the game runs silent, with one line in the log; Problem() says why, for the player.
class AudioOutput {
public:
    explicit AudioOutput(Log& log) : m_log(log) {}
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool Open();
    void Update(Engine& engine);
    bool IsOpen() const { return m_device != 0; }
    const std::string& Problem() const { return m_problem; }  ///< why Open failed, "" before

private:
    static void Pull(void* self, unsigned char* stream, int bytes);
    std::shared_ptr<const std::vector<float>> ClipFor(const std::string& name);

    Log& m_log;
    std::string m_problem;
    unsigned m_device = 0;
    int m_rate = 48000;
    std::mutex m_mutex;  ///< guards m_mix between the game's thread and the sound card's
    std::unique_ptr<VoiceMix> m_mix;
    std::thread m_synth;
    std::atomic<bool> m_clipsReady{false};
    std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>>
        m_byRole;                                  ///< written once, before ready
    std::set<std::string, std::less<>> m_unknown;  ///< clip names already reported as silent
};

}  // namespace carlot
