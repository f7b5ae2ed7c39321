#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Reflection.h"
#include "platform/minimap/RoadGraph.h"

namespace carlot {

class CarController;
class VehicleSettings;

// Keeps a car or the walker from being lost in the world. It notices when its object has fallen below the ground,
// lies on its roof or its side, or is stuck (driven, but going nowhere or with no wheel on the ground), and
// Recover() puts it back upright on the nearest clear spot of the roads, facing along the road and at rest. One
// that stays below the ground is put back by itself after AutoRecoverAfter seconds.
//
// While the car is the one the player drives and is in trouble, Offer (a control the player can press to recover
// it) is on; it goes when the trouble does or the player stops driving it. Objects the player does not drive leave
// it alone.
class Recovery : public Component {
    CARLOT_COMPONENT(Recovery)
public:
    enum class Trouble { None, BelowGround, Tipped, Stuck };

    Ref<RoadGraph> Roads;        ///< the roads to go back to; none: the scene's road graph
    float GroundHeight = 0;      ///< metres: the top of the ground
    float FallenDepth = 2;       ///< metres below the ground that its object counts as fallen through
    float AutoRecoverAfter = 2;  ///< seconds below the ground before it is put back by itself
    float TippedAngle = 60;      ///< degrees off upright that count as lying on its side or roof
    float TippedSeconds = 1;     ///< seconds it lies so before it counts
    float StuckSeconds = 3;      ///< seconds of being driven without getting anywhere
    float RideHeight = 0;        ///< metres above the road its object's origin is put at
    float ClearRadius = 2.2f;    ///< metres of room it needs round its middle on the road
    Ref<SceneObject> Offer;

    Trouble Current() const;
    static std::string_view Describe(Trouble trouble);  ///< "fell below the ground", "lay on its side or roof"...

    // Upright on the nearest clear spot of the roads, facing along the road the way it was heading, at rest. False,
    // with a log line, when the scene has no roads; it is then left where it is.
    bool Recover();

    void OnPhysicsStep() override;
    void OnDisabled() override;

private:
    RoadGraph* FindRoads() const;
    bool Driven() const;  ///< the car the player drives now
    void ShowOffer(bool shown);

    Ref<CarController> m_car;  ///< found on the first step; none for the walker
    bool m_hasCar = false;
    VehicleSettings* m_settings = nullptr;  ///< the run's vehicle settings, a service that outlives the scene
    std::uint64_t m_lastPose = ~std::uint64_t{0};
    float m_belowFor = 0;
    float m_tippedFor = 0;
    float m_stuckFor = 0;
    bool m_offered = false;
};

}  // namespace carlot
