#include "platform/services/OfrepRemoteConfig.h"

#include "platform/core/Log.h"
#include "platform/net/HttpDates.h"
#include "platform/store/Json.h"

namespace carlot {

namespace {

constexpr std::int64_t kThrottledWithoutDate = 60;  ///< seconds, when a 429 does not say until when

std::string Detail(const std::string& body) {
    JsonDocument document = JsonDocument::Parse(body, "answer");
    if (!document.Ok()) return "";
    const JsonValue root = document.Root();
    std::string detail;
    if (root["errorCode"].IsText()) detail = root["errorCode"].Text();
    if (root["errorDetails"].IsText()) detail += (detail.empty() ? "" : ": ") + root["errorDetails"].Text();
    return detail.empty() ? "" : " (" + OutsideText(detail) + ")";
}

}  // namespace

// Trailing slashes are dropped because Fetch appends a path that begins with one: a base ending in
// "//" loses both.
OfrepRemoteConfig::OfrepRemoteConfig(OfrepSettings settings, HttpClient& http, Log& log)
    : m_settings(std::move(settings)), m_http(http), m_log(log) {
    while (!m_settings.BaseUrl.empty() && m_settings.BaseUrl.back() == '/') m_settings.BaseUrl.pop_back();
}

OfrepRemoteConfig::~OfrepRemoteConfig() {
    Cancel();
}

std::string OfrepRemoteConfig::Describe() const {
    return "the OFREP server at " + m_settings.BaseUrl;
}

void OfrepRemoteConfig::Fetch(const std::string& etag, std::function<void(RemoteFetchResult)> done) {
    HttpRequest request;
    request.Method = "POST";
    request.Url = m_settings.BaseUrl + "/ofrep/v1/evaluate/flags";
    request.TimeoutSeconds = m_settings.TimeoutSeconds;
    request.MaxBodyBytes = m_settings.MaxBodyBytes;
    // A redirect would carry the key, or turn the question into a GET without its body: none is followed.
    request.MaxRedirects = 0;
    request.Headers.emplace_back("Content-Type", "application/json");
    request.Headers.emplace_back("Accept", "application/json");
    if (!etag.empty()) request.Headers.emplace_back("If-None-Match", etag);
    if (!m_settings.ApiKey.empty()) request.Headers.emplace_back("X-API-Key", m_settings.ApiKey);
    if (!m_settings.BearerToken.empty())
        request.Headers.emplace_back("Authorization", "Bearer " + m_settings.BearerToken);
    JsonWriter body;
    body.BeginObject().Key("context").BeginObject();
    body.Key("targetingKey").Text(m_settings.TargetingKey);
    body.Key("platform").Text("linux");
    body.Key("version").Text(CARLOT_VERSION);
    body.EndObject().EndObject();
    request.Body = body.Take();
    const std::string source = Describe();
    m_request = m_http.Send(std::move(request), [this, source, done = std::move(done)](const HttpResponse& response) {
        m_request = 0;
        done(Read(response, source, WallClockSeconds(), m_log));
    });
}

void OfrepRemoteConfig::Cancel() {
    if (m_request) m_http.Cancel(m_request);
    m_request = 0;
}

RemoteFetchResult OfrepRemoteConfig::Read(const HttpResponse& response, const std::string& source, std::int64_t now,
                                          Log& log) {
    RemoteFetchResult result;
    if (response.Outcome != HttpOutcome::Answered) {
        result.Error = source + ": " + HttpOutcomeName(response.Outcome) + ": " + response.Error;
        return result;
    }
    const long status = response.Status;
    if (status == 200) {
        result = ReadOfrepFlags(response.Body, source, log);
        if (result.Result == RemoteFetchResult::Kind::Fetched) result.ETag = response.Header("etag");
        return result;
    }
    if (status == 304) {
        result.Result = RemoteFetchResult::Kind::Unchanged;
        return result;
    }
    if (status >= 300 && status < 400) {
        const std::string location = response.Header("location");
        result.Error = source + " answered " + std::to_string(status) + ", a redirect" +
                       (location.empty() ? std::string() : " to \"" + OutsideText(location) + "\"") +
                       ", which the game does not follow";
        return result;
    }
    if (status == 429) {
        result.Result = RemoteFetchResult::Kind::Throttled;
        std::string retry = response.Header("retry-after");
        if (retry.empty()) retry = response.Header("retry-later");
        auto until = ParseRetryAfter(retry, now);
        if (!until && !retry.empty())
            log.Warning(source + ": the retry-after time \"" + OutsideText(retry) +
                        "\" is not a date or a number of seconds: " + "not asked again for " +
                        std::to_string(kThrottledWithoutDate) + " s");
        result.ThrottledUntil = until.value_or(now + kThrottledWithoutDate);
        result.Error = source + " asks not to be asked again before " + UtcText(result.ThrottledUntil);
        return result;
    }
    if (status == 401 || status == 403)
        result.Error = source + " refused the game's credentials (" + std::to_string(status) + ")";
    else if (status == 400)
        result.Error = source + " refused the request" + Detail(response.Body);
    else
        result.Error = source + " answered " + std::to_string(status) + Detail(response.Body);
    return result;
}

}  // namespace carlot
