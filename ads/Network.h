#pragma once

#include <functional>

#include "ads/AdEnumerations.h"

namespace carlot::ZeltInternetAvailability {

using ConnectionCallback = std::function<void(ConnectionResult)>;

// The connectivity check's entry point. `completeMethod` is called exactly once per call, at once or when the
// check has its answer; the answer that counts for the ad layer is left in AdConstants.
class Network {
public:
    Network() = delete;
    static void IsAvailable(ConnectionCallback completeMethod);
};

}  // namespace carlot::ZeltInternetAvailability
