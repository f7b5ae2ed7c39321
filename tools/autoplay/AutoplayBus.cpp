#include "tools/autoplay/AutoplayBus.h"

#include "tools/autoplay/AutoplayText.h"

namespace carlot {

bool AutoplayBus::RideBusTo(const std::string& location) {
    AutoplayPlayer& p = m_player;
    if (location == p.location) return true;
    const std::string stop = "/City/Locations/" + p.location + "/BusStop";
    if (!m_walk.WalkTo(
            stop, [&] { return p.Shown(p.Hud("BusRide")); }, "the bus stop")) {
        p.Say("cannot get to the bus stop of " + Spoken(p.location));
        return false;
    }
    p.Say("takes the bus from " + Spoken(p.location) + " to " + Spoken(location) + " with " + Money(p.Cash()));
    if (!p.Click(p.Hud("BusTo" + location))) return false;
    ++p.report.busRides;
    if (!p.WaitForReload(8)) return false;
    p.ArrivedAt(location);
    return p.WaitFor([&] { return p.Shown(AutoplayPlayer::kWalker); }, 2);
}

}  // namespace carlot
