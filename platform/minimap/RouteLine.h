#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "platform/minimap/RoadGraph.h"

namespace carlot {

// A route drawn on the minimap from a start (usually the car being driven, so the line follows it as it drives) to
// a destination (the office, the race course), along the city's roads. Drawn while its object is on, Visible is
// set and both ends exist.
class RouteLine : public Component {
    CARLOT_COMPONENT(RouteLine)
public:
    Ref<SceneObject> Start;
    Ref<SceneObject> Destination;
    bool Visible = true;
    Ref<RoadGraph> Roads;  ///< the roads to follow; none: the scene's road graph
    Color LineColor{0.1f, 0.6f, 1, 1};
    float LineWidth = 3;  ///< metres

    void SetStart(Ref<SceneObject> start) { Start = start; }
    void SetDestination(Ref<SceneObject> destination) { Destination = destination; }
    void Show() { Visible = true; }
    void Hide() { Visible = false; }
    bool IsShown() const;

    // The line through the current positions of both ends, along the roads. Empty without both ends; a straight
    // line (with a warning in the log) when the scene has no roads joining them.
    const std::vector<Vec3>& Points() const;

private:
    struct Key {
        Vec3 start, destination;
        const RoadGraph* roads = nullptr;
        std::uint64_t version = 0;
        bool operator==(const Key&) const = default;
    };
    mutable std::vector<Vec3> m_points;
    mutable Key m_key;
    mutable bool m_computed = false;
    mutable bool m_warned = false;  ///< the straight-line warning was logged and still holds
};

}  // namespace carlot
