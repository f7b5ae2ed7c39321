#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace carlot {

class Engine;

// The platform's low-memory warning, from what the kernel says of memory pressure: the share of time tasks stalled
// waiting for memory over the last ten seconds (/proc/pressure/memory), or, where that is not kept, how little memory
// is still available (/proc/meminfo). The warning is given once each time the machine comes under pressure.
class MemoryPressure {
public:
    explicit MemoryPressure(Engine& engine);

    using Handler = std::function<void()>;
    std::uint64_t Register(Handler handler);
    void Unregister(std::uint64_t id);
    bool HasHandlers() const { return !m_handlers.empty(); }

    // Reads the kernel at most every PollSeconds of real time; called each frame by whoever listens.
    void Poll();
    void Raise();  ///< tells every handler now, as a warning would

    // Hands memory the game has freed back to the system (what a collection and an unload of unused resources do
    // on engines that have them).
    static void ReleaseUnusedMemory();

    // Under pressure: more than kStallPercent of the last ten seconds stalled, or less than kAvailableShare of the
    // memory available.
    static bool UnderPressure(std::string_view pressureText, std::string_view meminfoText);

    static constexpr double kStallPercent = 10;
    static constexpr double kAvailableShare = 0.05;
    double PollSeconds = 2;
    std::filesystem::path PressureFile = "/proc/pressure/memory";
    std::filesystem::path MeminfoFile = "/proc/meminfo";

private:
    Engine& m_engine;
    std::vector<std::pair<std::uint64_t, Handler>> m_handlers;
    std::uint64_t m_nextId = 1;
    double m_lastPoll = -1e9;
    bool m_underPressure = false;
};

}  // namespace carlot
