#pragma once

#include <string>

#include "ads/Network.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

namespace carlot::ZeltInternetAvailability {

// Runs a connectivity check: one test routine per address of "WebsiteSettingsData", all at once; the first address
// that answers decides, and so does the last one that fails. Made on demand, it stays for the run.
class ConnectionManager : public Component {
    CARLOT_COMPONENT(ConnectionManager)
public:
    static Ref<ConnectionManager> instance;
    int availableServers = 0;          ///< addresses of the current check that have not failed yet
    bool isInternetAvailable = false;  ///< the current check has its answer

    static ConnectionManager& Instance();  ///< the live manager, or a new one on an object "ConnectionManager"
    void CheckConnection(ConnectionCallback completeMethod);
    Sequence TestURL(std::string url, ConnectionCallback completeMethod);
    void ConnectionFailed(const ConnectionCallback& completeMethod);

    static constexpr double kTimeoutSeconds = 7;
    static constexpr double kWaitAfterAnswerSeconds = 2;  ///< real time, before the answer counts
    static constexpr std::size_t kMaxPageBytes = 2 * 1024 * 1024;
};

}  // namespace carlot::ZeltInternetAvailability
