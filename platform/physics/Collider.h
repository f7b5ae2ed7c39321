#pragma once

#include <cstdint>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsComponent.h"

namespace carlot {

class PhysicsWorld;
struct PhysicsEntry;

// A collision volume at its object's pose: a solid that blocks, or a trigger that only reports contacts (the
// city's zones, the people in the street). Sizes are metres in the object's frame; the object's scale is not
// applied. A collider on an object with a RigidBody, or on a child of one, moves with that body (a solid one
// becomes part of the body's shape); any other collider is static, and follows its object when game code moves it.
//
// The settings are read when the collider joins the world. Once it is in, game code that sets them calls Changed(),
// and the next physics step takes them over; the console's `set` does that by itself.
class Collider : public PhysicsComponent<Collider> {
    CARLOT_COMPONENT(Collider)
public:
    enum class Kind { Box, Sphere, Capsule };

    Kind Shape = Kind::Box;
    Vec3 Size{1, 1, 1};   ///< box: full extents along the object's x, y and z
    float Radius = 0.5f;  ///< sphere and capsule
    float Height = 2;     ///< capsule: end to end along the object's up axis, at least twice the radius
    Vec3 Center;          ///< offset of the volume's centre from the object's origin
    bool IsTrigger = false;
    float Friction = 0.5f;
    float Bounciness = 0;  ///< 0 absorbs a hit, 1 bounces back fully

    Collider() = default;
    ~Collider() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsComponent<Collider>;

    // Kept out of copies: a copy made from a template starts outside the world.
    struct Registration {
        PhysicsWorld* world = nullptr;
        PhysicsEntry* entry = nullptr;  ///< its own entry, or the body's it is part of
        Kind shape = Kind::Box;         ///< what the world built, to notice edits
        Vec3 size;
        float radius = 0, height = 0, friction = 0, bounciness = 0;
        Vec3 center;
        bool trigger = false;
        bool edited = false;       ///< waiting in the world's list of edits
        bool toResolve = false;    ///< waiting to be sorted into the entry it belongs to
        std::uint64_t joined = 0;  ///< order of joining
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) = default;
    };
    Registration m_registration;
};

}  // namespace carlot
