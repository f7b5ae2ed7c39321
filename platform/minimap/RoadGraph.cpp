/*
 * Keeps the roads as an undirected graph and answers nearest-point and shortest-route questions
 * about it. Waypoints and their link lists grow together, so one index serves both, while the road
 * list holds the segments that Nearest scans. Both public queries first snap a position to its
 * closest road; FindRoute then searches the links and rebuilds the way from the chain of
 * predecessors. Every edit takes a new version number, by which a holder of an older route can
 * tell that it is stale.
 */
#include "platform/minimap/RoadGraph.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <queue>
#include <string>

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(RoadGraph, OP(Clear));

namespace {

// One counter serves all graphs, so two edited graphs never carry the same version. It hands out 1
// first, which leaves 0 to a graph that was never edited.
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float lengthSquared = Vec3::Dot(ab, ab);
    // Two waypoints at the same position make a segment of no length, which would divide by zero
    // below.
    if (lengthSquared <= 0) return a;
    // The clamp keeps the point between the ends: from (0,0,0) to (10,0,0), a position at (13,0,4)
    // gives 130 / 100 = 1.3, cut to 1, which is the far end.
    float t = std::clamp(Vec3::Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

void AppendDistinct(std::vector<Vec3>& points, Vec3 p) {
    // A point within 0.1 mm of the last one is dropped, so a position already on the road adds no
    // piece of zero length.
    if (points.empty() || Vec3::Distance(points.back(), p) > 1e-4f) points.push_back(p);
}

}  // namespace

int RoadGraph::AddWaypoint(Vec3 position) {
    m_waypoints.push_back(position);
    m_links.emplace_back();
    m_version = NextVersion();
    return static_cast<int>(m_waypoints.size()) - 1;
}

bool RoadGraph::AddRoad(int from, int to) {
    int count = static_cast<int>(m_waypoints.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) {
        Logger().Error("road graph " + Owner().Path() + ": no road from waypoint " + std::to_string(from) + " to " +
                       std::to_string(to) + " (there are " + std::to_string(count) +
                       " waypoints); fix the city layout");
        return false;
    }
    float length = Vec3::Distance(m_waypoints[from], m_waypoints[to]);
    m_roads.push_back({from, to});
    // The link is stored at both ends because the search only follows links outward from a
    // waypoint.
    m_links[from].push_back({to, length});
    m_links[to].push_back({from, length});
    m_version = NextVersion();
    return true;
}

void RoadGraph::Clear() {
    m_waypoints.clear();
    m_roads.clear();
    m_links.clear();
    m_version = NextVersion();
}

RoadGraph::Snap RoadGraph::Nearest(Vec3 position) const {
    Snap best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < m_roads.size(); ++i) {
        Vec3 point = ClosestOnSegment(position, m_waypoints[m_roads[i].From], m_waypoints[m_roads[i].To]);
        float distance = Vec3::Distance(position, point);
        // The strict comparison lets the road added first win a tie, as at a crossing.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = {static_cast<int>(i), point};
        }
    }
    return best;
}

std::optional<RoadGraph::Spot> RoadGraph::NearestSpot(Vec3 position) const {
    Snap snap = Nearest(position);
    if (snap.road < 0) return std::nullopt;
    const Road& road = m_roads[static_cast<std::size_t>(snap.road)];
    Vec3 along = m_waypoints[static_cast<std::size_t>(road.To)] - m_waypoints[static_cast<std::size_t>(road.From)];
    along.y = 0;
    // A road that runs straight up has no flat direction, so forward is used to keep the result a
    // unit vector.
    along = along.Length() > 1e-5f ? along.Normalized() : Vec3::Forward();
    return Spot{snap.point, along};
}

std::optional<std::vector<Vec3>> RoadGraph::FindRoute(Vec3 from, Vec3 to) const {
    Snap start = Nearest(from);
    Snap end = Nearest(to);
    if (start.road < 0 || end.road < 0) return std::nullopt;

    // Dijkstra from both ends of the road the route joins, each already the distance along that road away.
    constexpr double kUnreached = std::numeric_limits<double>::infinity();
    std::vector<double> distance(m_waypoints.size(), kUnreached);
    std::vector<int> previous(m_waypoints.size(), -1);
    using Entry = std::pair<double, int>;  // ties go to the lower waypoint index, so equal ways come out the same
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // Joining a 100 m road 30 m from its first waypoint starts the search with 30 at that end and
    // 70 at the other.
    for (int node : {m_roads[start.road].From, m_roads[start.road].To}) {
        double d = Vec3::Distance(start.point, m_waypoints[node]);
        if (d < distance[node]) {
            distance[node] = d;
            open.push({d, node});
        }
    }
    while (!open.empty()) {
        auto [d, node] = open.top();
        open.pop();
        // A shorter way pushes a second entry and leaves the old one queued, so an entry longer
        // than the recorded distance is out of date.
        if (d > distance[node]) continue;
        for (const Link& link : m_links[node]) {
            double next = d + link.length;
            if (next < distance[link.to]) {
                distance[link.to] = next;
                previous[link.to] = node;
                open.push({next, link.to});
            }
        }
    }

    // Leave by whichever end of the last road is nearer along the roads, or stay on the road both spots share.
    double best = kUnreached;
    int exitNode = -1;
    // Staying on the shared road leaves exitNode at -1, so no waypoint is added unless a way round
    // is strictly shorter.
    if (start.road == end.road) best = Vec3::Distance(start.point, end.point);
    for (int node : {m_roads[end.road].From, m_roads[end.road].To}) {
        double d = distance[node] + Vec3::Distance(m_waypoints[node], end.point);
        if (d < best) {
            best = d;
            exitNode = node;
        }
    }
    if (best == kUnreached) return std::nullopt;

    std::vector<int> passed;
    // The walk back ends at a waypoint reached straight from the start, whose predecessor is still
    // -1.
    for (int node = exitNode; node >= 0; node = previous[node]) passed.push_back(node);
    std::reverse(passed.begin(), passed.end());

    std::vector<Vec3> points;
    AppendDistinct(points, from);
    AppendDistinct(points, start.point);
    for (int node : passed) AppendDistinct(points, m_waypoints[node]);
    AppendDistinct(points, end.point);
    AppendDistinct(points, to);
    return points;
}

}  // namespace carlot
