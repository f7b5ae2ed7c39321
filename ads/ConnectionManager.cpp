/*
 * Finds out whether the internet can be reached by requesting the configured addresses side by
 * side. CheckConnection resets the shared state and starts one TestURL routine per address. The
 * routines work together through isInternetAvailable, which closes the check, and
 * availableServers, which ConnectionFailed counts down. The count has to be set before the
 * routines start, since each failure subtracts from it. The result goes to the AdConstants flags
 * and to the caller's callback.
 */
#include "ads/ConnectionManager.h"

#include <memory>

#include "ads/AdConstants.h"
#include "ads/WebsiteSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/net/HttpClient.h"

namespace carlot::ZeltInternetAvailability {

Ref<ConnectionManager> ConnectionManager::instance;

CARLOT_REFLECT(ConnectionManager, FIELD(instance), FIELD(availableServers), FIELD(isInternetAvailable));

ConnectionManager& ConnectionManager::Instance() {
    Scene& scene = Engine::Current().ActiveScene();
    ConnectionManager& manager = singleton::FindOrCreate(instance, scene, "ConnectionManager");
    manager.Owner().SurviveLoads();
    return manager;
}

void ConnectionManager::CheckConnection(ConnectionCallback completeMethod) {
    // False means the check is still open and says nothing about the connection: a check that
    // reaches no address ends with this flag true as well. The result itself is in
    // AdConstants::isInternetAvaialble.
    isInternetAvailable = false;
    const WebsiteSettings settings = WebsiteSettings::Load("WebsiteSettingsData", Logger());
    // The engine's dispatcher exists for the whole run: nothing to create before the requests post to it.
    availableServers = static_cast<int>(settings.websitesToPing.size());
    if (settings.websitesToPing.empty()) {
        // With no address no routine would ever answer, and the ad layer would wait for the rest of the run.
        isInternetAvailable = true;
        AdConstants::isInternetAvaialble = false;
        AdConstants::isInternetBeingChecked = false;
        if (completeMethod) completeMethod(ConnectionResult::CannotReachWebsite);
        return;
    }
    for (const std::string& url : settings.websitesToPing) StartSequence(TestURL(url, completeMethod));
}

Sequence ConnectionManager::TestURL(std::string url, ConnectionCallback completeMethod) {
    AdConstants::isInternetBeingChecked = true;
    Logger().Info("=============== Checking Internet at " + url + " ===============");
    struct Answer {
        bool done = false;
        HttpResponse response;
    };
    // Shared by the routine and the callback, so an answer that comes in after the routine has
    // ended still writes to live memory.
    auto answer = std::make_shared<Answer>();
    HttpRequest request;
    request.Url = url;
    request.TimeoutSeconds = kTimeoutSeconds;
    request.MaxBodyBytes = kMaxPageBytes;
    request.ClearCookies = true;
    HttpClient& http = GetEngine().Service<HttpClient>();
    const HttpRequestId id = http.Send(std::move(request), [answer](const HttpResponse& response) {
        answer->response = response;
        answer->done = true;
    });
    // Ended with the manager: the request goes with it.
    struct Release {
        HttpClient& http;
        HttpRequestId id;
        std::shared_ptr<Answer> answer;
        ~Release() {
            if (!answer->done) http.Cancel(id);
        }
    } release{http, id, answer};
    while (!answer->done) co_await NextFrame();
    // Failures wait as long as successes do. A routine that then finds the check closed neither
    // reports nor counts down.
    co_await WaitRealSeconds(kWaitAfterAnswerSeconds);
    if (isInternetAvailable) co_return;  // another address has answered

    const HttpResponse& response = answer->response;
    // A server that responds with 404 counts as failed, one that responds with 204 as working,
    // provided no error text came with it.
    const bool failed = response.Outcome != HttpOutcome::Answered || response.Status >= 400 || !response.Error.empty();
    if (failed) {
        Logger().Info("=============== Failed Internet at " + url + " ===============");
        ConnectionFailed(completeMethod);
        co_return;
    }
    isInternetAvailable = true;
    AdConstants::isInternetBeingChecked = false;
    AdConstants::isInternetAvaialble = true;
    Logger().Info("=============== Working Internet at " + url + " ===============");
    if (url.find("google") != std::string::npos)
        Logger().Info("=============== GOOGLE IS WORKING ===============");
    else if (url.find("baidu") != std::string::npos)
        Logger().Info("=============== BAIDU IS WORKING ===============");
    if (completeMethod) completeMethod(ConnectionResult::Working);
}

// Only the failure that brings the count to 0 reports: with three addresses it goes 2, 1, 0, and
// the first two return early.
void ConnectionManager::ConnectionFailed(const ConnectionCallback& completeMethod) {
    --availableServers;
    if (availableServers != 0) return;
    isInternetAvailable = true;
    AdConstants::isInternetAvaialble = false;
    AdConstants::isInternetBeingChecked = false;
    if (completeMethod) completeMethod(ConnectionResult::CannotReachWebsite);
}

}  // namespace carlot::ZeltInternetAvailability
