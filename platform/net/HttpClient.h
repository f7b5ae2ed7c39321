#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace carlot {

class Engine;
class Log;
class MainThreadDispatcher;

// One HTTP request. Every request has a time-out and a cap on the body it reads; only http and https addresses are
// fetched, peers are verified, and a GET follows redirects up to a cap. A redirect is followed only where the first
// address could have gone (http or https, the loopback in a loopback-only run), never from https down to http, and
// the request's own headers go only to the server it was sent to: on a redirect to another scheme, host or port
// they stay behind. A request with a body follows no redirect: the 3xx is its answer.
struct HttpRequest {
    std::string Method = "GET";
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;  ///< sent as given; never logged
    std::string Body;
    double TimeoutSeconds = 10;             ///< the whole exchange, connecting included
    std::size_t MaxBodyBytes = 256 * 1024;  ///< a longer answer is a failure (TooLarge), never read on
    int MaxRedirects = 3;                   ///< GET only; 0: a redirect is the answer
    bool ClearCookies = false;              ///< forget every cookie kept so far before sending
};

// How a request ended. Only Answered carries an HTTP status; every other outcome is a failure of the exchange.
enum class HttpOutcome {
    Answered,      ///< a complete answer with an HTTP status (any status)
    NetworkError,  ///< could not connect, the connection broke, the answer was not HTTP, TLS failed...
    TimedOut,
    TooLarge,  ///< the body went past MaxBodyBytes; Status and Headers are those of the answer
    Refused,   ///< not sent: not an http or https address, or a host this run may not reach (first or redirected)
};

const char* HttpOutcomeName(HttpOutcome outcome);

struct HttpResponse {
    HttpOutcome Outcome = HttpOutcome::NetworkError;
    long Status = 0;  ///< HTTP status of the last answer; 0 when none came
    std::string Body;
    std::map<std::string, std::string> Headers;  ///< of the last answer, names in lower case
    std::string Error;                           ///< what went wrong, for a log line; "" when answered

    bool Ok() const { return Outcome == HttpOutcome::Answered && Status >= 200 && Status < 300; }
    std::string Header(std::string_view lowerCaseName) const;  ///< "" when absent
};

using HttpRequestId = std::uint64_t;

// The game's HTTP client (libcurl behind this door): requests run on one worker thread with curl's multi interface,
// and each completion is posted to the main thread through the engine's dispatcher, so a frame never waits for the
// network. A stalled or refused server changes nothing but when the completion arrives.
//
// On the run's own clock (a headless run: the engine keeps no wall clock for its services) a request still takes the
// time the server takes: the frame that would carry the run's clock past a request's time-out waits until its answer
// is in, or its time-out has passed on the wall clock, so a fast run never times out a server that answers.
//
// A run started with CARLOT_LOOPBACK_ONLY=1 in its environment (the tests) refuses every address that is not on
// the loopback, the first and every redirect's, before any name is looked up.
class HttpClient {
public:
    explicit HttpClient(Engine& engine);
    HttpClient(MainThreadDispatcher& dispatcher, Log* log);
    ~HttpClient();  ///< stops the worker; requests still running end without completion
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    using Completion = std::function<void(const HttpResponse&)>;
    // Queues the request; `done` runs on the main thread exactly once, unless the request is cancelled first.
    HttpRequestId Send(HttpRequest request, Completion done);
    void Cancel(HttpRequestId id);  ///< its completion never runs
    std::size_t InFlight() const;   ///< sent and not yet completed on the main thread

    static bool LoopbackOnly();  ///< this run may reach the loopback addresses only
    // Whether `url` is an http or https address this run may reach; otherwise why not.
    static std::string CheckAddress(std::string_view url);
    // Why a redirect from `from` to `to` is not followed, or "" when it is.
    static std::string RedirectRefusal(std::string_view from, std::string_view to);

private:
    struct Job;
    struct Worker;

    void Complete(HttpRequestId id, HttpResponse response);
    void PostCompletion(HttpRequestId id, HttpResponse response);
    void WaitForDeadlines(double realTime);  ///< the frame hold of a run on its own clock

    struct Deadline {
        double runClock;                                  ///< when the request times out on the run's clock
        std::chrono::steady_clock::time_point wallClock;  ///< when it times out for the worker, with some spare
    };

    MainThreadDispatcher& m_dispatcher;
    Log* m_log;  ///< where a failing completion is told
    std::unique_ptr<Worker> m_worker;
    mutable std::mutex m_mutex;
    std::map<HttpRequestId, Completion> m_completions;  ///< waiting requests, by id
    const double* m_runClock = nullptr;                 ///< the run's real time, on the run's own clock only
    std::map<HttpRequestId, Deadline> m_deadlines;      ///< requests with no answer posted yet, on the run's clock
    std::condition_variable m_answered;
    std::atomic<HttpRequestId> m_nextId{1};
    std::shared_ptr<std::atomic<bool>> m_alive;  ///< false once the client is gone: late posts do nothing
};

}  // namespace carlot
