/*
 * Polls the kernel's memory figures and tells registered handlers when the state turns from normal
 * to pressed. Poll reads both files, UnderPressure judges their text, and Raise runs the handlers.
 * The last judgement is kept between polls, so lasting pressure is not announced again until a
 * poll has found it over.
 */
#include "platform/services/MemoryPressure.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/SmallFile.h"

namespace carlot {

namespace {

// The number after `name` on the line starting with `line` ("some", "avg10=") or -1.
double NumberAfter(std::string_view text, std::string_view line, std::string_view name) {
    // Only the first matching row counts. "some avg10=12.50 avg60=3.00" with "avg10=" gives 12.5,
    // as strtod stops at the space; the copy gives it the terminating null a view lacks.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        if (row.starts_with(line)) {
            std::size_t p = row.find(name);
            if (p == std::string_view::npos) return -1;
            return std::strtod(std::string(row.substr(p + name.size())).c_str(), nullptr);
        }
        at = end + 1;
    }
    return -1;
}

}  // namespace

MemoryPressure::MemoryPressure(Engine& engine) : m_engine(engine) {}

std::uint64_t MemoryPressure::Register(Handler handler) {
    m_handlers.emplace_back(m_nextId, std::move(handler));
    return m_nextId++;
}

void MemoryPressure::Unregister(std::uint64_t id) {
    std::erase_if(m_handlers, [id](const auto& h) { return h.first == id; });
}

void MemoryPressure::Poll() {
    const double now = m_engine.Clock().RealTime;
    // With no handlers the time is not stamped, so a late first registration need not wait out an
    // interval.
    if (m_handlers.empty() || now - m_lastPoll < PollSeconds) return;
    m_lastPoll = now;
    const bool under = UnderPressure(ReadSmallFile(PressureFile), ReadSmallFile(MeminfoFile));
    const bool began = under && !m_underPressure;
    m_underPressure = under;
    if (began) Raise();
}

void MemoryPressure::Raise() {
    // A handler may unregister itself (or another) while being told.
    auto handlers = m_handlers;
    for (auto& [id, handler] : handlers) {
        // The loop runs over a copy, so the live list is checked before each call: a handler
        // removed by an earlier one is skipped, and one added meanwhile waits for the next
        // warning.
        const bool still =
            std::any_of(m_handlers.begin(), m_handlers.end(), [id = id](const auto& h) { return h.first == id; });
        if (still && handler) handler();
    }
}

void MemoryPressure::ReleaseUnusedMemory() {
    malloc_trim(0);
}

bool MemoryPressure::UnderPressure(std::string_view pressureText, std::string_view meminfoText) {
    const double stalled = NumberAfter(pressureText, "some", "avg10=");
    // Zero is a real reading and settles the matter; only -1 falls through to meminfo. There,
    // 700000 available of 16000000 is 0.044, below 0.05, so under pressure.
    if (stalled >= 0) return stalled > kStallPercent;
    const double total = NumberAfter(meminfoText, "MemTotal:", "MemTotal:");
    const double available = NumberAfter(meminfoText, "MemAvailable:", "MemAvailable:");
    return total > 0 && available >= 0 && available / total < kAvailableShare;
}

}  // namespace carlot
