/*
 * Passes closures between threads through one queue, which the mutex guards.
 */
#include "platform/core/MainThreadDispatcher.h"

namespace carlot {

void MainThreadDispatcher::Post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(work));
}

void MainThreadDispatcher::RunPending() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_mutex);
        work.swap(m_queue);
    }
    // The lock is released by now, so work may call Post without deadlocking.
    for (auto& w : work) w();
}

bool MainThreadDispatcher::Empty() const {
    std::lock_guard lock(m_mutex);
    return m_queue.empty();
}

}  // namespace carlot
