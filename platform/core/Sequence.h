#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace carlot {

// A timed sequence: a coroutine that waits between its steps.
//
//     Sequence RaceStart() {
//         co_await WaitSeconds(1);        // game time: stands still at time scale 0
//         co_await WaitRealSeconds(5);    // real time: runs on through a paused game
//         co_await NextFrame();
//     }
//
// Started with Component::StartSequence; it runs to its first wait at once, then between frames.
class Sequence {
public:
    enum class WaitKind { None, NextFrame, GameTime, RealTime };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;  ///< requested wait; turned into a due time by the engine
        std::exception_ptr fault;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { fault = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : m_handle(handle) {}
    Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (m_handle) m_handle.destroy();
    }

    Handle Release() { return std::exchange(m_handle, {}); }

private:
    Handle m_handle;
};

struct SequenceWait {
    Sequence::WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept {
        handle.promise().wait = kind;
        handle.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

inline SequenceWait WaitSeconds(double seconds) {
    return {Sequence::WaitKind::GameTime, seconds};
}
inline SequenceWait WaitRealSeconds(double seconds) {
    return {Sequence::WaitKind::RealTime, seconds};
}
inline SequenceWait NextFrame() {
    return {Sequence::WaitKind::NextFrame, 0};
}

}  // namespace carlot
