#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"

namespace carlot {

namespace {

// Both CheckAddress and the worker may be the first to need curl, so they share this flag and its
// global set-up runs once.
std::once_flag g_curlInit;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Accepts the name localhost, any 127.x.x.x address and the IPv6 loopback, which a URL writes in
// brackets as [::1]; inet_pton wants it without them.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

struct UrlParts {
    std::string scheme, host, port;  ///< lower case; the port as given or the scheme's own
};

std::optional<UrlParts> Parts(std::string_view url) {
    CURLU* parsed = curl_url();
    const std::string text(url);
    std::optional<UrlParts> parts;
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        parts = UrlParts{scheme ? Lower(scheme) : "", host ? Lower(host) : "", port ? port : ""};
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return parts;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A last guard in a loopback-only run: no socket goes anywhere else, whatever address curl was handed.
curl_socket_t OpenLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    bool loopback = false;
    if (address->family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&address->addr);
        loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    } else if (address->family == AF_INET6) {
        auto* in = reinterpret_cast<sockaddr_in6*>(&address->addr);
        loopback = IN6_IS_ADDR_LOOPBACK(&in->sin6_addr);
    }
    // This sees the address curl is about to connect to, after name lookup, so a name that
    // resolves elsewhere is stopped too. The bad socket makes curl give up that connection.
    if (!loopback) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

}  // namespace

const char* HttpOutcomeName(HttpOutcome outcome) {
    switch (outcome) {
        case HttpOutcome::Answered:
            return "answered";
        case HttpOutcome::NetworkError:
            return "network error";
        case HttpOutcome::TimedOut:
            return "timed out";
        case HttpOutcome::TooLarge:
            return "answer too large";
        case HttpOutcome::Refused:
            return "refused";
    }
    return "unknown";
}

// OnHeader stores names in lower case, so the lookup finds nothing under a name with capitals. A
// missing header and an empty one both give "".
std::string HttpResponse::Header(std::string_view lowerCaseName) const {
    auto it = Headers.find(std::string(lowerCaseName));
    return it == Headers.end() ? std::string() : it->second;
}

bool HttpClient::LoopbackOnly() {
    const char* flag = std::getenv("CARLOT_LOOPBACK_ONLY");
    // Unset, empty and "0" mean off; any other text, even "false", turns the restriction on.
    return flag && *flag && std::string_view(flag) != "0";
}

std::string HttpClient::CheckAddress(std::string_view url) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::string text = OutsideText(url);
    const std::optional<UrlParts> parts = Parts(url);
    if (!parts) return "\"" + text + "\" is not a web address";
    if (parts->scheme != "http" && parts->scheme != "https") return "\"" + text + "\" is not an http or https address";
    if (parts->host.empty()) return "\"" + text + "\" names no host";
    if (LoopbackOnly() && !IsLoopbackHost(parts->host))
        return "\"" + text + "\" is not on the loopback address, the only one this run may reach";
    return {};
}

std::string HttpClient::RedirectRefusal(std::string_view from, std::string_view to) {
    if (std::string problem = CheckAddress(to); !problem.empty()) return "a redirect to " + problem;
    const std::optional<UrlParts> start = Parts(from);
    if (start && start->scheme == "https" && Parts(to)->scheme != "https")
        return "a redirect from https to \"" + OutsideText(to) + "\" would drop the encryption";
    return {};
}

// One request on the worker: its easy handle and what it has read so far.
struct HttpClient::Job {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    int redirects = 0;                               ///< followed so far
    std::chrono::steady_clock::time_point deadline;  ///< of the whole exchange, redirects included

    // The easy handle goes first because curl keeps only a pointer to the header list. A job that
    // was started must be off the multi handle before it is destroyed.
    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* job = static_cast<Job*>(self);
        const size_t bytes = size * count;
        // This also holds for answers that announce no length. With a limit of 10 bytes and 8
        // held, a piece of 4 is refused whole, and tooLarge tells Finish why curl stopped.
        if (job->response.Body.size() + bytes > job->request.MaxBodyBytes) {
            job->tooLarge = true;
            return 0;  // curl stops reading
        }
        job->response.Body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* job = static_cast<Job*>(self);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            job->response.Headers.clear();  // a 100 Continue: only the last answer counts
            return bytes;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return bytes;
        std::string value(line.substr(colon + 1));
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
        job->response.Headers[Lower(line.substr(0, colon))] = value;
        return bytes;
    }
};

struct HttpClient::Worker {
    HttpClient& client;
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;  ///< the cookies every request shares, as a browser keeps them
    std::mutex mutex;
    std::deque<std::unique_ptr<Job>> queued;
    std::vector<HttpRequestId> cancelled;
    std::map<CURL*, std::unique_ptr<Job>> running;
    bool stopping = false;
    std::thread thread;

    explicit Worker(HttpClient& owner) : client(owner) {
        std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        share = curl_share_init();
        // No lock callbacks are set on the share, which holds only while every transfer using it
        // stays on the one worker thread.
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // The thread starts last because Run uses the multi handle at once.
        thread = std::thread([this] { Run(); });
    }

    // The order matters: the thread must end before its handles are touched, each easy handle
    // leaves the multi handle before its job is destroyed, and the share goes last because curl
    // will not free it while a handle still uses it. Jobs still queued have no curl handle yet and
    // go with the queue.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [easy, job] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        curl_multi_cleanup(multi);
        curl_share_cleanup(share);
    }

    void Add(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            queued.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    void Cancel(HttpRequestId id) {
        {
            std::lock_guard lock(mutex);
            cancelled.push_back(id);
        }
        curl_multi_wakeup(multi);
    }

    void Start(std::unique_ptr<Job> job) {
        CURL* easy = curl_easy_init();
        job->easy = easy;
        const HttpRequest& r = job->request;
        curl_easy_setopt(easy, CURLOPT_URL, r.Url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed here, one address at a time, so that each is checked before it is looked up.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (job->redirects == 0)
            job->deadline = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(std::max(1L, static_cast<long>(r.TimeoutSeconds * 1000)));
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(job->deadline - std::chrono::steady_clock::now());
        const long timeoutMs = std::max(1L, static_cast<long>(left.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.MaxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "carlot/" CARLOT_VERSION);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Job::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the cookie engine on, in memory only
        if (r.ClearCookies && job->redirects == 0) curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
        if (LoopbackOnly()) {
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
            curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenLoopbackSocket);
        }
        if (r.Method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (r.Method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.Body.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size()));
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.Method.c_str());
            if (!r.Body.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.Body.c_str());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size()));
            }
        }
        for (const auto& [name, value] : r.Headers)
            job->headers = curl_slist_append(job->headers, (name + ": " + value).c_str());
        if (job->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
        curl_multi_add_handle(multi, easy);
        running.emplace(easy, std::move(job));
    }

    void Finish(CURL* easy, CURLcode result) {
        auto it = running.find(easy);
        if (it == running.end()) return;
        std::unique_ptr<Job> job = std::move(it->second);
        running.erase(it);
        curl_multi_remove_handle(multi, easy);
        HttpResponse& response = job->response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.Status);
        if (result == CURLE_OK) {
            response.Outcome = HttpOutcome::Answered;
            if (Follows(*job)) return;
            if (response.Outcome != HttpOutcome::Answered) response.Body.clear();
        } else {
            const std::string detail = job->error[0] ? std::string(job->error) : curl_easy_strerror(result);
            if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                response.Outcome = HttpOutcome::TooLarge;
                response.Error = "the answer is longer than " + std::to_string(job->request.MaxBodyBytes) + " bytes";
            } else if (result == CURLE_OPERATION_TIMEDOUT) {
                response.Outcome = HttpOutcome::TimedOut;
                response.Error = "no answer within the time-out: " + detail;
            } else {
                response.Outcome = HttpOutcome::NetworkError;
                response.Error = detail;
            }
            response.Body.clear();
        }
        client.Complete(job->id, std::move(response));
    }

    // Whether the answer was a redirect the request follows; then the job goes on to its next address, or ends
    // refused (Outcome Refused, with the reason) when that address is not one to go to.
    bool Follows(Job& job) {
        HttpResponse& response = job.response;
        if (!IsRedirect(response.Status) || job.request.Method != "GET" || job.request.MaxRedirects <= 0) return false;
        char* location = nullptr;
        curl_easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
        if (!location) return false;
        const std::string next = location;
        if (job.redirects >= job.request.MaxRedirects) {
            response.Outcome = HttpOutcome::NetworkError;
            response.Error = "more than " + std::to_string(job.request.MaxRedirects) + " redirects";
            return false;
        }
        if (std::string refusal = RedirectRefusal(job.request.Url, next); !refusal.empty()) {
            response.Outcome = HttpOutcome::Refused;
            response.Error = refusal + ": not followed";
            return false;
        }
        const std::optional<UrlParts> from = Parts(job.request.Url), to = Parts(next);
        if (!from || from->scheme != to->scheme || from->host != to->host || from->port != to->port)
            job.request.Headers.clear();  // meant for the server asked, never for another
        auto owned = std::make_unique<Job>();
        std::swap(owned->request, job.request);
        owned->id = job.id;
        owned->redirects = job.redirects + 1;
        owned->deadline = job.deadline;
        owned->request.Url = next;
        Start(std::move(owned));
        return true;
    }

    // Each round starts queued jobs, applies cancellations, lets curl move data, finishes what is
    // done and then sleeps until there is more to do.
    void Run() {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (stopping) return;
                while (!queued.empty()) {
                    std::unique_ptr<Job> job = std::move(queued.front());
                    queued.pop_front();
                    // The lock is released while curl is set up, so Add and Cancel need not wait
                    // for it; the queue is tested again once the lock is back.
                    lock.unlock();
                    Start(std::move(job));
                    lock.lock();
                }
                // Cancellations come after the queue is emptied, so a request cancelled before it
                // started is already in the running map. An id that has finished matches nothing
                // and is dropped.
                for (HttpRequestId id : cancelled) {
                    for (auto it = running.begin(); it != running.end(); ++it) {
                        if (it->second->id != id) continue;
                        curl_multi_remove_handle(multi, it->first);
                        running.erase(it);
                        break;
                    }
                }
                cancelled.clear();
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            // Finish gets the handle and result by value, because curl's message is no longer
            // valid once the handle is removed.
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
            // Sleeps at most 200 ms, less when a socket is ready or curl_multi_wakeup is called. A
            // wake-up sent just before the poll still ends it at once, so a new job is not left
            // waiting.
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
    }
};

HttpClient::HttpClient(Engine& engine) : HttpClient(engine.Dispatcher(), &engine.Logger()) {
    if (engine.WallClockServices()) return;
    m_runClock = &engine.Clock().RealTime;
    engine.AddFrameHold([this](double realTime) { WaitForDeadlines(realTime); });
}

HttpClient::HttpClient(MainThreadDispatcher& dispatcher, Log* log)
    : m_dispatcher(dispatcher), m_log(log), m_alive(std::make_shared<std::atomic<bool>>(true)) {}

// The flag is cleared first, so completions already posted do nothing when they run later.
// Resetting the worker then joins its thread while the members it uses still exist.
HttpClient::~HttpClient() {
    m_alive->store(false);
    m_worker.reset();
}

HttpRequestId HttpClient::Send(HttpRequest request, Completion done) {
    const HttpRequestId id = m_nextId++;
    {
        std::lock_guard lock(m_mutex);
        m_completions.emplace(id, std::move(done));
        if (m_runClock) {
            // The worker's time-out is the request's; a second more covers its own round.
            const auto spare = std::chrono::duration<double>(request.TimeoutSeconds + 1);
            m_deadlines[id] = {*m_runClock + request.TimeoutSeconds,
                               std::chrono::steady_clock::now() +
                                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(spare)};
        }
    }
    if (std::string problem = CheckAddress(request.Url); !problem.empty()) {
        HttpResponse refused;
        refused.Outcome = HttpOutcome::Refused;
        refused.Error = problem;
        Complete(id, std::move(refused));
        return id;
    }
    if (!m_worker) m_worker = std::make_unique<Worker>(*this);  // the thread starts with the first request
    auto job = std::make_unique<Job>();
    job->id = id;
    job->request = std::move(request);
    m_worker->Add(std::move(job));
    return id;
}

void HttpClient::Cancel(HttpRequestId id) {
    {
        std::lock_guard lock(m_mutex);
        m_deadlines.erase(id);
        if (!m_completions.erase(id)) return;
    }
    if (m_worker) m_worker->Cancel(id);
}

// Counts completions that have not begun to run, including those whose answer already waits in the
// dispatcher.
std::size_t HttpClient::InFlight() const {
    std::lock_guard lock(m_mutex);
    return m_completions.size();
}

// From the worker (or Send): the completion waits for the main thread, where it runs unless cancelled meanwhile.
void HttpClient::WaitForDeadlines(double realTime) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto due = std::find_if(m_deadlines.begin(), m_deadlines.end(),
                                [realTime](const auto& entry) { return entry.second.runClock <= realTime; });
        if (due == m_deadlines.end()) return;
        const auto wallClock = due->second.wallClock;
        if (std::chrono::steady_clock::now() >= wallClock) {
            m_deadlines.erase(due);  // the worker is late past its own time-out: the run goes on without it
            continue;
        }
        m_answered.wait_until(lock, wallClock);
    }
}

void HttpClient::Complete(HttpRequestId id, HttpResponse response) {
    PostCompletion(id, std::move(response));
    // Posted first: a frame waiting for this answer runs it in the same frame.
    if (m_runClock) {
        {
            std::lock_guard lock(m_mutex);
            m_deadlines.erase(id);
        }
        m_answered.notify_all();
    }
}

void HttpClient::PostCompletion(HttpRequestId id, HttpResponse response) {
    m_dispatcher.Post([this, alive = m_alive, id, response = std::move(response)] {
        if (!alive->load()) return;
        Completion done;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_completions.find(id);
            if (it == m_completions.end()) return;
            done = std::move(it->second);
            m_completions.erase(it);
        }
        // A completion that fails must not take the other work posted for this frame with it.
        try {
            if (done) done(response);
        } catch (const std::exception& e) {
            if (m_log) m_log->Error(std::string("An HTTP completion failed: ") + e.what());
        } catch (...) {
            if (m_log) m_log->Error("An HTTP completion failed with an unknown fault");
        }
    });
}

}  // namespace carlot
