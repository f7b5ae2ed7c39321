#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace carlot {

// Events due at a time of the run's own clock, handed out on the main thread in the frame that reaches it: by due
// time, then in the order they were added. An event may add more; those already due run in the same frame. This is
// how a headless run keeps the services' latencies on its clock instead of the wall clock, so a seed decides it.
class TimedEvents {
public:
    void Add(double due, std::function<void()> event);  ///< from any thread
    void RunDue(double now);
    std::size_t Pending() const;
    void Clear();  ///< events not run yet are dropped

private:
    struct Timed {
        double due;
        std::uint64_t order;
        std::function<void()> event;
    };

    mutable std::mutex m_mutex;
    std::vector<Timed> m_events;  ///< a heap by due time, then order
    std::uint64_t m_order = 0;
};

}  // namespace carlot
