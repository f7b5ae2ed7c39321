/*
 * Answers from the flags in AdConstants when they already settle the question, and starts a real
 * check through ConnectionManager only when neither flag is set.
 */
#include "ads/Network.h"

#include "ads/AdConstants.h"
#include "ads/ConnectionManager.h"

namespace carlot::ZeltInternetAvailability {

void Network::IsAvailable(ConnectionCallback completeMethod) {
    if (AdConstants::isInternetAvaialble) {
        if (completeMethod) completeMethod(ConnectionResult::Working);
    } else if (AdConstants::isInternetBeingChecked) {
        // A caller arriving during a running check gets this answer at once and is not queued for
        // the result.
        if (completeMethod) completeMethod(ConnectionResult::NetorkCardDisabled);
    } else {
        ConnectionManager::Instance().CheckConnection(std::move(completeMethod));
    }
}

}  // namespace carlot::ZeltInternetAvailability
