#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Engine.h"

namespace carlot::testing {

// An HTTP server of the test's own on 127.0.0.1, on a free port, serving from its own thread until it goes.
// Handlers that stall wait until Release() (or the server's end).
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();

    httplib::Server& Http() { return m_server; }
    std::string Url(const std::string& path = "") const;
    void Start();  ///< after the handlers are set

    // A handler's wait: until Release(), the end of the server, or 30 s of the machine's time.
    void Stall();
    void Release();
    int Stalled() const { return m_stalled; }  ///< handlers waiting in Stall() now
    int Hits() const { return m_hits; }        ///< requests seen by handlers that count them
    void Hit() { ++m_hits; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::atomic<int> m_stalled{0};
    std::atomic<int> m_hits{0};
};

// A server that is not HTTP: it accepts each connection on 127.0.0.1 and either closes it at once or answers with
// the given bytes and closes.
class RawServer {
public:
    explicit RawServer(std::string answer);  ///< "" closes at once
    ~RawServer();
    std::string Url(const std::string& path = "/") const;

private:
    int m_socket = -1;
    int m_port = 0;
    std::string m_answer;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Frames of 1/60 s until `done` holds or `wallSeconds` of the machine's time have passed; whether it held. The
// network answers in the machine's time, so each frame also gives it a moment.
bool PumpUntil(Engine& engine, const std::function<bool()>& done, double wallSeconds = 10);

}  // namespace carlot::testing
