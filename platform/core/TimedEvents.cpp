#include "platform/core/TimedEvents.h"

#include <algorithm>

namespace carlot {

namespace {

bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

}  // namespace

void TimedEvents::Add(double due, std::function<void()> event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back({due, m_order++, std::move(event)});
    std::push_heap(m_events.begin(), m_events.end(), [](const Timed& a, const Timed& b) { return Later(a, b); });
}

void TimedEvents::RunDue(double now) {
    for (;;) {
        std::function<void()> event;
        {
            std::lock_guard lock(m_mutex);
            if (m_events.empty() || m_events.front().due > now) return;
            std::pop_heap(m_events.begin(), m_events.end(), [](const Timed& a, const Timed& b) { return Later(a, b); });
            event = std::move(m_events.back().event);
            m_events.pop_back();
        }
        event();
    }
}

std::size_t TimedEvents::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_events.size();
}

void TimedEvents::Clear() {
    std::vector<Timed> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_events);
    }
}

}  // namespace carlot
