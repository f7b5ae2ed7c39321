#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace carlot {

// Work posted from other threads (network completions, ad events), run on the main thread once per frame in the
// order it was posted.
class MainThreadDispatcher {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before this call; work posted while running waits for the next frame.
    void RunPending();
    bool Empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_queue;
};

}  // namespace carlot
