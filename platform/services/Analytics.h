#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsUploader.h"

namespace carlot {

class Engine;

// The run's analytics: every event goes into the durable outbox in the data folder (in memory without one), and,
// once an uploader is configured, on to the collector from there. Made on first use as an engine service.
//
// The player's answer about ads ("AdsConsent" in the store) decides what is kept. Declined: no event is kept, and
// every event still waiting goes, whether it waited for the answer or was kept while the player had accepted
// (Settings, Privacy). Unanswered: events wait in the outbox for the answer. Accepted: they leave for the collector.
class Analytics {
public:
    static constexpr const char* kFileName = "analytics-outbox.db";

    explicit Analytics(Engine& engine);
    ~Analytics();  ///< the uploader stops first; the outbox then commits what still waits
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Main thread. Queues the event; the disk is written off this thread.
    void LogEvent(std::string_view channel, std::string_view name, std::vector<AnalyticsParameter> parameters = {});

    // Starts sending to the collector of `settings` (none when its endpoint is empty: events stay in the outbox).
    // `mayUpload` is asked before each batch, on the main thread.
    void Configure(AnalyticsUploadSettings settings, std::function<bool()> mayUpload);

    // Main thread: forgets what waits once the player has declined. Every event asks; so does every round of the
    // outbox, for a change of mind with no event after it.
    void CheckConsent();

    AnalyticsOutbox& Outbox() { return *m_outbox; }
    AnalyticsUploader* Uploader() { return m_uploader.get(); }

private:
    Engine& m_engine;
    std::unique_ptr<AnalyticsOutbox> m_outbox;
    std::unique_ptr<AnalyticsUploader> m_uploader;
    bool m_declined = false;  ///< the answer seen last was "declined", and what waited then is forgotten
    std::shared_ptr<std::atomic<bool>> m_pumpQueued = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace carlot
