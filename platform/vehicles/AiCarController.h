#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot {

class CarController;

// A computer driver for the CarController on the same object: drives through Waypoints in order at race pace,
// slowing for the turns it sees coming, and brakes to a stop at the last one (or laps them, with Loop). It drives while
// enabled: switching it on (or StartDriving) starts the path from its first waypoint, starting the engine as needed;
// switching it off (or StopDriving) brakes and holds the car. The car's body must be dynamic to move.
class AiCarController : public Component {
    CARLOT_COMPONENT(AiCarController)
public:
    std::vector<Ref<SceneObject>> Waypoints;
    bool Loop = false;              ///< after the last waypoint on to the first again, round and round: never finishes
    float ReachDistance = 4;        ///< metres: a waypoint this close counts as reached
    float CorneringGrip = 7;        ///< m/s² of sideways pull it plans turns for
    float BrakingDeceleration = 7;  ///< m/s² it plans stops and slowing down for
    float SteerResponse = 2.5f;     ///< full lock per radian of heading error

    void StartDriving();
    void StopDriving();

    bool Finished = false;  ///< reached the last waypoint (it then brakes and holds)
    float FinishTime = 0;   ///< seconds of game time from the start of the drive to the last waypoint
    int CurrentWaypoint() const { return m_current; }
    bool Driving() const { return ActiveAndEnabled() && !Finished; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnPhysicsStep() override;

private:
    void Restart();
    CarController* Car() const;
    void Hold(CarController& car);
    float PlannedSpeed(CarController& car, float distanceToCurrent) const;  ///< m/s
    SceneObject* WaypointAt(int index) const;  ///< counting on past the end when it laps; null when gone

    int m_current = 0;
    std::int64_t m_steps = 0;  ///< physics steps since the drive started
};

}  // namespace carlot
