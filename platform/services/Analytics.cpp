#include "platform/services/Analytics.h"

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

// The HTTP client is made first so that it outlives the uploader that sends through it.
Analytics::Analytics(Engine& engine) : m_engine(engine) {
    engine.Service<HttpClient>();
    const std::filesystem::path& prefs = engine.Prefs().File();
    std::filesystem::path file;
    if (!prefs.empty() && engine.Prefs().SavesToFile()) file = prefs.parent_path() / kFileName;
    m_outbox = std::make_unique<AnalyticsOutbox>(file, engine.Logger());
    // After each of the writer's rounds the uploader looks again, on the main thread; one look waits at a time.
    m_outbox->SetOnRound(
        [&dispatcher = engine.Dispatcher(), queued = m_pumpQueued, alive = std::weak_ptr<bool>(m_alive), this] {
            if (queued->exchange(true)) return;
            dispatcher.Post([queued, alive, this] {
                queued->store(false);
                if (!alive.lock()) return;
                CheckConsent();
                if (m_uploader) m_uploader->Pump();
            });
        });
    CheckConsent();
}

Analytics::~Analytics() {
    m_alive.reset();
    m_uploader.reset();
    m_outbox.reset();
}

void Analytics::LogEvent(std::string_view channel, std::string_view name, std::vector<AnalyticsParameter> parameters) {
    CheckConsent();
    if (m_declined) return;
    m_outbox->Enqueue(channel, name, std::move(parameters));
}

void Analytics::CheckConsent() {
    const bool declined = m_engine.Prefs().GetString(HouseAdNetwork::kConsentKey) == "declined";
    if (declined && !m_declined) m_outbox->Forget();
    m_declined = declined;
}

void Analytics::Configure(AnalyticsUploadSettings settings, std::function<bool()> mayUpload) {
    m_uploader.reset();
    if (settings.Endpoint.empty()) return;
    m_uploader = std::make_unique<AnalyticsUploader>(*m_outbox, m_engine.Service<HttpClient>(), m_engine.Logger(),
                                                     std::move(settings), std::move(mayUpload));
}

}  // namespace carlot
