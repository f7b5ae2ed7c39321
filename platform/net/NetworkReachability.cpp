/*
 * Tells whether the machine has a network by walking its interfaces until one qualifies, unless an
 * override is set, which is returned without asking the system.
 */
#include "platform/net/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace carlot {

std::optional<NetworkReachabilityState> NetworkReachability::s_override;

NetworkReachabilityState NetworkReachability::Current() {
    if (s_override) return *s_override;
    ifaddrs* list = nullptr;
    // A failed query counts as no network.
    if (getifaddrs(&list) != 0) return NetworkReachabilityState::NotReachable;
    bool reachable = false;
    for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
        // An interface without an address is listed with a null ifa_addr, so this check must come
        // before the family is read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        const int family = a->ifa_addr->sa_family;
        reachable = up && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return reachable ? NetworkReachabilityState::ReachableViaLocalAreaNetwork : NetworkReachabilityState::NotReachable;
}

void NetworkReachability::Override(std::optional<NetworkReachabilityState> state) {
    s_override = state;
}

}  // namespace carlot
