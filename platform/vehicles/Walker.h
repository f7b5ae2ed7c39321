#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

// The player on foot, seen in first person: an upright capsule that walks or runs where the input points, falls
// under gravity, steps up kerbs, and slides along walls, cars and other solid colliders instead of passing through
// them. Looking turns the whole object left and right and tips Head up and down. Switching its object off takes it
// out of the world; switching it on again starts it afresh where its object stands, at rest. Its capsule is the
// Collider on its object (one is added, 1.8 m tall on the object's origin as feet, when there is none) and it is
// carried by a kinematic RigidBody (added when missing) so trigger zones notice it. Its eyes keep EyeClearance
// from anything solid: up against a wall or a car the Head steps back inside the body, so the view never reaches
// through what the walker stands at.
//
// The desktop feeds the input every frame; headless runs set it by command and it holds until changed.
class Walker : public Component {
    CARLOT_COMPONENT(Walker)
public:
    float WalkSpeed = 4;         ///< metres per second
    float RunSpeed = 7;          ///< metres per second
    float Gravity = 20;          ///< m/s² while falling: firmer than the world's, as players expect of a walker
    float StepHeight = 0.35f;    ///< metres it climbs without a jump
    float SlopeLimit = 45;       ///< degrees: steeper ground is a wall
    float MinPitch = -80;        ///< degrees, looking down
    float MaxPitch = 80;         ///< degrees, looking up
    Ref<SceneObject> Head;       ///< tipped by the look; the eyes' camera sits on it
    float EyeClearance = 0.45f;  ///< metres the eyes keep from anything solid

    // Movement input in the walker's own frame, -1 to 1 each; longer than 1 together counts as 1.
    float InputForward = 0;
    float InputRight = 0;
    bool Running = false;
    void SetInput(float forward, float right, bool run);

    // Look: degrees to the right and upwards.
    void Look(float yawDegrees, float pitchDegrees);
    void Turn(float yawDegrees);
    void Tilt(float pitchDegrees);
    float Pitch() const { return m_pitch; }

    bool Grounded() const { return m_grounded; }
    Vec3 Velocity() const { return m_velocity; }  ///< of the last step, metres per second

    void OnCreated() override;
    void OnEnabled() override;
    void OnPhysicsStep() override;

private:
    void ApplyHead();
    void KeepEyeClear();  ///< the Head back from what stands too close, never further than the body's own radius
    // One upright capsule move by `delta` against the world, sliding along what it meets; returns the moved centre.
    Vec3 Slide(Vec3 center, Vec3 delta, float radius, float height);

    float m_pitch = 0;
    float m_fallSpeed = 0;
    bool m_grounded = false;
    Vec3 m_velocity;
    Ref<SceneObject> m_eyeHead;  ///< the Head whose resting place m_eyeRest is
    Vec3 m_eyeRest;              ///< the Head's local position with nothing close
};

}  // namespace carlot
