#include "platform/services/AnalyticsUploader.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>

#include "platform/net/HttpDates.h"
#include "platform/store/Json.h"

namespace carlot {

namespace {

constexpr double kLongestRetryAfterSeconds = 3600;       ///< a collector asking for more is asked again after an hour
constexpr std::size_t kLongestAnswer = 4 * 1024 * 1024;  ///< read of an answer; past it the status settles the batch

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An endpoint ending in "/otlp//" becomes "/otlp/v1/logs", and one that ends in "/v1/logs/" just
// loses its last slash. An empty endpoint still yields "/v1/logs", which is why Pump() tests the
// setting and not m_url.
std::string LogsUrl(std::string endpoint) {
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    constexpr std::string_view kPath = "/v1/logs";
    if (endpoint.size() < kPath.size() || endpoint.compare(endpoint.size() - kPath.size(), kPath.size(), kPath) != 0)
        endpoint += kPath;
    return endpoint;
}

void Attribute(JsonWriter& out, std::string_view key, std::string_view text) {
    out.BeginObject().Key("key").Text(key).Key("value").BeginObject().Key("stringValue").Text(text).EndObject();
    out.EndObject();
}

bool Busy(long status) {
    return status == 429 || status == 502 || status == 503 || status == 504 || status < 200;
}

std::uint64_t EntropySeed() {
    std::random_device device;
    return (std::uint64_t(device()) << 32) | device();
}

}  // namespace

AnalyticsUploader::AnalyticsUploader(AnalyticsOutbox& outbox, HttpClient& http, Log& log,
                                     AnalyticsUploadSettings settings, std::function<bool()> mayUpload, Clock clock)
    : m_outbox(outbox),
      m_http(http),
      m_log(log),
      m_settings(std::move(settings)),
      m_mayUpload(std::move(mayUpload)),
      m_clock(clock ? std::move(clock) : Clock(SteadySeconds)),
      m_url(LogsUrl(m_settings.Endpoint)),
      m_jitter(m_settings.JitterSeed.value_or(EntropySeed())) {}

AnalyticsUploader::~AnalyticsUploader() {
    if (m_inFlight) m_http.Cancel(m_inFlight);
}

void AnalyticsUploader::Pump() {
    if (m_inFlight || m_settings.Endpoint.empty()) return;
    if (m_retryAt > 0 && m_clock() < m_retryAt) return;
    if (m_mayUpload && !m_mayUpload()) return;
    auto events = m_outbox.TryOldest(m_settings.BatchSize, m_sentThrough);
    if (!events || events->empty()) return;
    HttpRequest request;
    request.Method = "POST";
    request.Url = m_url;
    request.Headers = {{"Content-Type", "application/json"}};
    request.Body = Body(*events);
    request.TimeoutSeconds = m_settings.TimeoutSeconds;
    request.MaxBodyBytes = kLongestAnswer;
    request.MaxRedirects = 0;  // a collector that moved is told to the player's log, not followed with the data
    const std::int64_t through = events->back().Sequence;
    const std::size_t count = events->size();
    m_inFlight = m_http.Send(
        std::move(request), [this, alive = std::weak_ptr<bool>(m_alive), through, count](const HttpResponse& response) {
            if (alive.lock()) Done(response, through, count);
        });
}

void AnalyticsUploader::Done(const HttpResponse& response, std::int64_t through, std::size_t count) {
    m_inFlight = 0;
    // An answer too long to read still said what became of the batch.
    const bool answered =
        response.Outcome == HttpOutcome::Answered || (response.Outcome == HttpOutcome::TooLarge && response.Status > 0);
    if (!answered || Busy(response.Status)) {
        Retry(response, answered);
        return;
    }
    const long status = response.Status;
    const std::string batch = "a batch of " + std::to_string(count) + " events";
    if (status >= 200 && status < 300) {
        std::int64_t rejected = 0;
        if (!response.Body.empty()) {
            JsonDocument answer = JsonDocument::Parse(response.Body, "the collector's answer");
            const JsonValue partial = answer.Root()["partialSuccess"];
            if (partial.Exists()) {
                const JsonValue n = partial["rejectedLogRecords"];
                // 64-bit numbers come as decimal text in this encoding; a plain number is taken too.
                rejected = n.IsText() ? std::strtoll(n.Text().c_str(), nullptr, 10) : n.Int64();
                rejected = std::clamp<std::int64_t>(rejected, 0, static_cast<std::int64_t>(count));
                if (rejected > 0)
                    m_log.Warning("The analytics collector rejected " + std::to_string(rejected) + " of " +
                                  std::to_string(count) + " events (" + OutsideText(partial["errorMessage"].Text()) +
                                  "): they are not sent again");
            }
        }
        m_outbox.Count("delivered", static_cast<std::int64_t>(count) - rejected);
        if (rejected > 0) m_outbox.Count("rejected", rejected);
        if (m_failures > 0) m_log.Info("The analytics collector takes events again");
    } else if (status >= 300 && status < 400) {
        const std::string location = response.Header("location");
        m_log.Error("The analytics collector answered " + batch + " with HTTP " + std::to_string(status) +
                    ", a redirect" + (location.empty() ? std::string() : " to \"" + OutsideText(location) + "\"") +
                    ", which the game does not follow: the batch is dropped");
        m_outbox.Count("refused", static_cast<std::int64_t>(count));
    } else {
        m_log.Error("The analytics collector refused " + batch + " (HTTP " + std::to_string(status) +
                    "): the batch is dropped, as the collector would refuse it again");
        m_outbox.Count("refused", static_cast<std::int64_t>(count));
    }
    m_failures = 0;
    m_backoff = 0;
    m_retryAt = 0;
    m_sentThrough = through;
    m_outbox.Remove(through);
    ++m_batchesSent;
    Pump();
}

void AnalyticsUploader::Retry(const HttpResponse& response, bool answered) {
    ++m_failures;
    m_backoff = m_backoff <= 0 ? m_settings.FirstBackoffSeconds : std::min(m_backoff * 2, m_settings.MaxBackoffSeconds);
    // Drawn on every failure, so that the stream, and with it a repeatable run, does not depend on the answers.
    double wait = m_backoff * static_cast<double>(m_jitter.Range(0.5f, 1.0f));
    std::string header = response.Header("retry-after");
    if (answered && !header.empty()) {
        const std::int64_t now = WallClockSeconds();
        if (auto until = ParseRetryAfter(header, now))
            wait = std::clamp(static_cast<double>(*until - now), 0.0, kLongestRetryAfterSeconds);
    }
    m_retryAt = m_clock() + wait;
    if (m_failures == 1) {
        const std::string cause = answered ? "HTTP " + std::to_string(response.Status)
                                           : std::string(HttpOutcomeName(response.Outcome)) +
                                                 (response.Error.empty() ? "" : ": " + response.Error);
        m_log.Warning("The analytics collector did not take a batch (" + cause +
                      "): the events stay in the outbox and go again later");
    }
}

std::string AnalyticsUploader::Body(const std::vector<AnalyticsEvent>& events) const {
    JsonWriter out;
    out.Reserve(events.size() * 400 + 512);
    out.BeginObject().Key("resourceLogs").BeginList().BeginObject();
    out.Key("resource").BeginObject().Key("attributes").BeginList();
    Attribute(out, "service.name", m_settings.ServiceName);
    if (!m_settings.ServiceVersion.empty()) Attribute(out, "service.version", m_settings.ServiceVersion);
    out.EndList().EndObject();
    out.Key("scopeLogs").BeginList().BeginObject();
    out.Key("scope").BeginObject().Key("name").Text("carlot.analytics").EndObject();
    out.Key("logRecords").BeginList();
    for (const AnalyticsEvent& e : events) {
        // The protobuf JSON mapping writes 64-bit integers as text, as a JSON number may lose
        // digits beyond 2^53.
        const std::string time = std::to_string(e.TimeUnixNano);
        out.BeginObject();
        out.Key("timeUnixNano").Text(time).Key("observedTimeUnixNano").Text(time);
        out.Key("severityNumber").Int(9).Key("severityText").Text("INFO");
        out.Key("eventName").Text(e.Name);
        out.Key("body").BeginObject().Key("stringValue").Text(e.Name).EndObject();
        out.Key("attributes").BeginList();
        for (const AnalyticsParameter& p : e.Parameters) {
            out.BeginObject().Key("key").Text(p.Name).Key("value").BeginObject();
            if (const auto* text = std::get_if<std::string>(&p.Value))
                out.Key("stringValue").Text(*text);
            else
                out.Key("doubleValue").Double(std::get<double>(p.Value));
            out.EndObject().EndObject();
        }
        Attribute(out, "event.channel", e.Channel);
        // A batch whose answer got lost is sent again; the unchanged id lets the collector spot
        // the repeats.
        Attribute(out, "event.id", e.Id);
        out.EndList().EndObject();
    }
    out.EndList().EndObject().EndList();
    out.EndObject().EndList().EndObject();
    return out.Take();
}

}  // namespace carlot
