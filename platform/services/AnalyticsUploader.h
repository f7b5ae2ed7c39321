#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsOutbox.h"

namespace carlot {

struct AnalyticsUploadSettings {
    std::string Endpoint;  ///< the collector's base address; "/v1/logs" is added unless it ends so already
    std::size_t BatchSize = 500;
    double TimeoutSeconds = 10;
    double FirstBackoffSeconds = 1;  ///< after the first failure; doubled with each one after it
    double MaxBackoffSeconds = 300;
    // Seeds the back-off's own random stream (a repeatable run's seed); none: the machine's entropy, so that games
    // that lost the collector together do not come back to it together.
    std::optional<std::uint64_t> JitterSeed;
    std::string ServiceName = "carlot";
    std::string ServiceVersion;
};

// Sends the outbox to a collector that speaks OTLP over HTTP (JSON log records, one per event), oldest first, one
// batch at a time. A batch leaves the outbox only once the collector has answered for it: taken (2xx; the records
// it says it rejected are counted, not sent again) or refused for good (another 4xx or 5xx, counted as
// "refused"). A collector that is busy, down or slow (429, 502, 503, 504, no connection, time-out) gets the same
// batch again after a back-off that doubles with each failure, or after the wait its Retry-After asks for.
// Nothing is sent while `mayUpload` says no (the player's consent).
class AnalyticsUploader {
public:
    using Clock = std::function<double()>;  ///< seconds, steadily increasing

    AnalyticsUploader(AnalyticsOutbox& outbox, HttpClient& http, Log& log, AnalyticsUploadSettings settings,
                      std::function<bool()> mayUpload, Clock clock = {});
    ~AnalyticsUploader();  ///< a batch in flight stays in the outbox
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    // Main thread: starts the next batch when none is in flight, the back-off is over, the player allows it and
    // the outbox has events. Cheap when there is nothing to do.
    void Pump();

    bool InFlight() const { return m_inFlight != 0; }
    double RetryAt() const { return m_retryAt; }  ///< on the clock; 0 when not backing off
    int FailuresInARow() const { return m_failures; }
    std::int64_t BatchesSent() const { return m_batchesSent; }

    // The request body for `events`: an ExportLogsServiceRequest in the protobuf JSON mapping.
    std::string Body(const std::vector<AnalyticsEvent>& events) const;
    const std::string& Url() const { return m_url; }

private:
    void Done(const HttpResponse& response, std::int64_t through, std::size_t count);
    void Retry(const HttpResponse& response, bool answered);

    AnalyticsOutbox& m_outbox;
    HttpClient& m_http;
    Log& m_log;
    AnalyticsUploadSettings m_settings;
    std::function<bool()> m_mayUpload;
    Clock m_clock;
    std::string m_url;
    HttpRequestId m_inFlight = 0;
    std::int64_t m_sentThrough = 0;  ///< the last sequence the collector answered for
    double m_retryAt = 0;
    double m_backoff = 0;
    Random m_jitter;
    int m_failures = 0;
    std::int64_t m_batchesSent = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace carlot
