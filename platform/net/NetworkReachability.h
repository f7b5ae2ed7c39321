#pragma once

#include <optional>

namespace carlot {

// Whether the machine has a way out to a network at all, as a phone tells it: by the carrier's data network, by a
// local area network, or not. On the desktop a network interface that is up, is not the loopback and has an address
// counts as a local area network; there is no carrier.
enum class NetworkReachabilityState {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class NetworkReachability {
public:
    static NetworkReachabilityState Current();
    // Tests and the console fix the answer; none goes back to asking the machine.
    static void Override(std::optional<NetworkReachabilityState> state);

private:
    static std::optional<NetworkReachabilityState> s_override;
};

}  // namespace carlot
