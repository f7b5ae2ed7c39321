/*
 * Works out the line between two objects and keeps it until an end moves or the graph or its
 * version changes. Points does this lazily inside a const call, so the cached line, its key and
 * the warning flag are mutable.
 */
#include "platform/minimap/RouteLine.h"

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(RouteLine, FIELD(Start), FIELD(Destination), FIELD(Visible), FIELD(Roads), FIELD(LineColor),
               FIELD(LineWidth), OP(SetStart), OP(SetDestination), OP(Show), OP(Hide));

bool RouteLine::IsShown() const {
    return Visible && ActiveAndEnabled() && Start && Destination;
}

const std::vector<Vec3>& RouteLine::Points() const {
    SceneObject* start = Start.Get();
    SceneObject* destination = Destination.Get();
    if (!start || !destination) {
        m_points.clear();
        // The line was just emptied, so the old key must not match when both ends return unmoved.
        m_computed = false;
        return m_points;
    }
    const RoadGraph* roads = Roads.Get();
    if (!roads) roads = GetScene().FindComponent<RoadGraph>(true);
    Key key{start->Position(), destination->Position(), roads, roads ? roads->Version() : 0};
    if (m_computed && key == m_key) return m_points;
    m_key = key;
    m_computed = true;

    auto route = roads ? roads->FindRoute(key.start, key.destination) : std::nullopt;
    if (route) {
        m_points = std::move(*route);
        m_warned = false;
        return m_points;
    }
    m_points = {key.start, key.destination};
    // One warning covers a whole spell without a road, even while the start keeps moving; a route
    // found later arms it again.
    if (!m_warned) {
        m_warned = true;
        Logger().Warning("route " + Owner().Path() + ": no road joins " + start->Path() + " and " +
                         destination->Path() + "; the minimap draws a straight line until one does");
    }
    return m_points;
}

}  // namespace carlot
