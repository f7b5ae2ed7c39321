#pragma once

#include <string>

#include "platform/net/HttpClient.h"
#include "platform/services/RemoteConfigProvider.h"

namespace carlot {

// Where an OFREP server is and how the game tells it who is asking. The key or token is sent and never logged.
struct OfrepSettings {
    std::string BaseUrl;       ///< the server, without "/ofrep/v1/..."
    std::string ApiKey;        ///< sent as X-API-Key when set
    std::string BearerToken;   ///< sent as Authorization: Bearer when set
    std::string TargetingKey;  ///< this install's id
    double TimeoutSeconds = 15;
    std::size_t MaxBodyBytes = 256 * 1024;
};

// Switches from a server that speaks the OpenFeature Remote Evaluation Protocol: one bulk evaluation per fetch,
// revalidated by ETag (304: the set held is still the set); 429 tells until when not to ask again.
class OfrepRemoteConfig : public RemoteConfigProvider {
public:
    OfrepRemoteConfig(OfrepSettings settings, HttpClient& http, Log& log);
    ~OfrepRemoteConfig() override;

    std::string Describe() const override;
    void Fetch(const std::string& etag, std::function<void(RemoteFetchResult)> done) override;
    void Cancel() override;

    // What an answer of the server means for the set.
    static RemoteFetchResult Read(const HttpResponse& response, const std::string& source, std::int64_t now, Log& log);

private:
    OfrepSettings m_settings;
    HttpClient& m_http;
    Log& m_log;
    HttpRequestId m_request = 0;  ///< the fetch outstanding, if any
};

}  // namespace carlot
