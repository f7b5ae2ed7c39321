#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// The city's roads as waypoints (world positions) joined by two-way roads, filled in by the scene builder from the
// city layout. Routes on the minimap follow it: the shortest way along the roads, not the straight line.
class RoadGraph : public Component {
    CARLOT_COMPONENT(RoadGraph)
public:
    struct Road {
        int From = 0;
        int To = 0;
    };

    // Returns the new waypoint's index.
    int AddWaypoint(Vec3 position);
    // A road between two waypoints; an index out of range or a road to itself is refused with a log line.
    bool AddRoad(int from, int to);
    void Clear();

    const std::vector<Vec3>& Waypoints() const { return m_waypoints; }
    const std::vector<Road>& Roads() const { return m_roads; }
    // Changes with every edit (and differs between graphs), so a drawn route knows when to look again.
    std::uint64_t Version() const { return m_version; }

    // The way from one spot to another: `from`, the point where it joins the nearest road, the waypoints passed,
    // the point where it leaves the road nearest to `to`, then `to`. Of equal ways the same one is always chosen.
    // None when there are no roads or no road joins the two.
    std::optional<std::vector<Vec3>> FindRoute(Vec3 from, Vec3 to) const;

    // The point of the roads nearest to a position, and the way that road runs there (a unit vector from its first
    // waypoint to its second, flat). None when there are no roads.
    struct Spot {
        Vec3 Point;
        Vec3 Along;
    };
    std::optional<Spot> NearestSpot(Vec3 position) const;

private:
    struct Link {
        int to;
        float length;
    };
    struct Snap {
        int road = -1;
        Vec3 point;
    };
    Snap Nearest(Vec3 position) const;

    std::vector<Vec3> m_waypoints;
    std::vector<Road> m_roads;
    std::vector<std::vector<Link>> m_links;
    std::uint64_t m_version = 0;
};

}  // namespace carlot
