#include "tests/platform/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace carlot::testing {

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() {
    // A handler waiting in Stall must be let go first, or the join could last until its thirty
    // seconds are over. The thread is joinable only if Start was called.
    Release();
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
}

void LoopbackServer::Start() {
    m_server.set_keep_alive_max_count(1);  // each answer closes its connection: the server stops at once
    // Binding happens on the caller's thread, so the port is known when Start returns. Only the
    // listening moves to the other thread.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::Stall() {
    std::unique_lock lock(m_mutex);
    ++m_stalled;
    m_released.wait_for(lock, std::chrono::seconds(30), [this] { return m_release; });
    --m_stalled;
}

void LoopbackServer::Release() {
    {
        // Setting the flag under the lock keeps it from slipping in between a waiter's check and
        // its sleep.
        std::lock_guard lock(m_mutex);
        m_release = true;
    }
    m_released.notify_all();
}

RawServer::RawServer(std::string answer) : m_answer(std::move(answer)) {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname reads back below.
    address.sin_port = 0;
    bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_socket, 8);
    socklen_t length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
        while (!m_stop) {
            pollfd wait{m_socket, POLLIN, 0};
            // Waking every 50 milliseconds lets the loop notice the stop flag without a
            // connection.
            if (poll(&wait, 1, 50) <= 0) continue;
            int client = accept(m_socket, nullptr, nullptr);
            if (client < 0) continue;
            char request[4096];
            pollfd readable{client, POLLIN, 0};
            // The request is read before closing, since closing with unread bytes can reset the
            // connection and lose the answer.
            if (poll(&readable, 1, 1000) > 0) (void)!read(client, request, sizeof request);
            if (!m_answer.empty()) (void)!write(client, m_answer.data(), m_answer.size());
            close(client);
        }
    });
}

RawServer::~RawServer() {
    m_stop = true;
    m_thread.join();
    // Closed after the join, so the thread can't poll a closed descriptor.
    close(m_socket);
}

std::string RawServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

bool PumpUntil(Engine& engine, const std::function<bool()>& done, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Each round adds 1/60 second of game time but sleeps about a millisecond, so game time
        // can outrun the wall-clock limit.
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace carlot::testing
