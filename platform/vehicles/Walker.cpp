#include "platform/vehicles/Walker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace carlot {

CARLOT_REFLECT(Walker, FIELD(WalkSpeed), FIELD(RunSpeed), FIELD(Gravity), FIELD(StepHeight), FIELD(SlopeLimit),
               FIELD(MinPitch), FIELD(MaxPitch), FIELD(Head), FIELD(EyeClearance), FIELD(InputForward),
               FIELD(InputRight), FIELD(Running), OP(Turn), OP(Tilt));

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kSkin = 0.02f;       ///< metres kept between the capsule and what it stands on or walks into
constexpr float kMaxFallSpeed = 50;  ///< m/s
constexpr Collider::Kind kCapsule = Collider::Kind::Capsule;

Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v.Length() > 1e-5f ? v.Normalized() : Vec3::Forward();
}
}  // namespace

void Walker::SetInput(float forward, float right, bool run) {
    InputForward = forward;
    InputRight = right;
    Running = run;
}

void Walker::Look(float yawDegrees, float pitchDegrees) {
    Turn(yawDegrees);
    Tilt(pitchDegrees);
}

void Walker::Turn(float yawDegrees) {
    if (yawDegrees == 0) return;
    Owner().SetRotation(Quat::AxisAngle(Vec3::Up(), yawDegrees * kDegrees) * Owner().Rotation());
    KeepEyeClear();
}

void Walker::Tilt(float pitchDegrees) {
    m_pitch = std::clamp(m_pitch + pitchDegrees, MinPitch, MaxPitch);
    ApplyHead();
}

void Walker::ApplyHead() {
    // Turning about +x tips the view down, so looking up is the negative turn.
    if (SceneObject* head = Head.Get()) head->SetLocalRotation(Quat::AxisAngle(Vec3::Right(), -m_pitch * kDegrees));
}

void Walker::KeepEyeClear() {
    SceneObject* head = Head.Get();
    if (!head || head->Parent() != &Owner()) return;
    if (m_eyeHead != Head) {
        m_eyeHead = Head;
        m_eyeRest = head->LocalPosition();
    }
    auto& world = GetEngine().Service<PhysicsWorld>();
    const Quat rotation = Owner().Rotation();
    const Vec3 rest = Owner().Position() + rotation.Rotate(m_eyeRest);
    Vec3 eye = rest;
    for (int i = 0; i < 3; ++i) {
        auto inside = world.CapsuleOverlaps(EyeClearance, 2 * EyeClearance, eye, &Owner());
        if (inside.empty()) break;
        auto deepest = std::max_element(inside.begin(), inside.end(),
                                        [](const Penetration& a, const Penetration& b) { return a.Depth < b.Depth; });
        // Only sideways: a low ceiling or a car's roof under the chin does not move the eyes up or down.
        Vec3 push = deepest->Normal * deepest->Depth;
        push.y = 0;
        if (push.Length() < 1e-5f) break;
        eye += push;
    }
    Vec3 shift = eye - rest;
    const Collider* capsule = Owner().Get<Collider>();
    float reach = capsule ? capsule->Radius : 0.35f;
    if (shift.Length() > reach) shift = shift.Normalized() * reach;
    Vec3 local = m_eyeRest + rotation.Inverse().Rotate(shift);
    if (!(local == head->LocalPosition())) head->SetLocalPosition(local);
}

void Walker::OnCreated() {
    SceneObject& owner = Owner();
    if (!owner.Get<Collider>()) {
        auto& capsule = owner.Add<Collider>();
        capsule.Shape = kCapsule;
        capsule.Radius = 0.35f;
        capsule.Height = 1.8f;
        capsule.Center = {0, 0.9f, 0};
    }
    RigidBody* body = owner.Get<RigidBody>();
    if (!body) body = &owner.Add<RigidBody>();
    body->SetKinematic(true);
}

void Walker::OnEnabled() {
    m_fallSpeed = 0;
    m_grounded = false;
    m_velocity = {};
    // Upright: whatever pose it was put in, it stands and looks level along its heading.
    Quat upright = Quat::LookRotation(Flat(Owner().Forward()));
    if (!(upright == Owner().Rotation())) Owner().SetRotation(upright);
    ApplyHead();
}

Vec3 Walker::Slide(Vec3 center, Vec3 delta, float radius, float height) {
    auto& world = GetEngine().Service<PhysicsWorld>();
    const float walkable = std::cos(SlopeLimit * kDegrees);
    Vec3 move = delta;
    for (int i = 0; i < 4; ++i) {
        float length = move.Length();
        if (length < 1e-5f) break;
        auto hit = world.CapsuleCast(radius, height, center, center + move, &Owner());
        if (!hit) {
            center += move;
            break;
        }
        Vec3 direction = move / length;
        float travel = std::max(0.0f, hit->Distance - kSkin);
        center += direction * travel;
        Vec3 rest = direction * (length - travel);
        Vec3 normal = hit->Normal;
        // A ramp it can walk is climbed; anything steeper is a wall it slides along without climbing.
        if (normal.y < walkable) {
            normal.y = 0;
            if (normal.Length() < 1e-5f) break;
            normal = normal.Normalized();
        }
        rest -= normal * Vec3::Dot(rest, normal);
        if (Vec3::Dot(rest, delta) <= 0) break;
        move = rest;
    }
    return center;
}

void Walker::OnPhysicsStep() {
    auto& world = GetEngine().Service<PhysicsWorld>();
    const float seconds = Clock().FixedDeltaTime;
    const Collider* capsule = Owner().Get<Collider>();
    float radius = capsule ? capsule->Radius : 0.35f;
    float height = capsule ? std::max(capsule->Height, 2 * radius) : 1.8f;
    Vec3 offset = capsule ? capsule->Center : Vec3{0, 0.9f, 0};
    const Vec3 feet = Owner().Position();
    const Quat rotation = Owner().Rotation();
    offset = rotation.Rotate(offset);
    Vec3 center = feet + offset;
    const Vec3 start = center;

    // Out of anything it was put into or that moved into it (a car parked on its toes).
    for (int i = 0; i < 3; ++i) {
        auto inside = world.CapsuleOverlaps(radius, height, center, &Owner());
        if (inside.empty()) break;
        auto deepest = std::max_element(inside.begin(), inside.end(),
                                        [](const Penetration& a, const Penetration& b) { return a.Depth < b.Depth; });
        center += deepest->Normal * (deepest->Depth + kSkin * 0.5f);
    }

    Vec3 input{InputRight, 0, InputForward};
    if (input.Length() > 1) input = input.Normalized();
    Vec3 forward = Flat(rotation.Rotate(Vec3::Forward()));
    Vec3 right = Vec3::Cross(Vec3::Up(), forward);
    Vec3 wish = (right * input.x + forward * input.z) * (Running ? RunSpeed : WalkSpeed);

    m_fallSpeed = m_grounded ? 0 : std::min(m_fallSpeed + Gravity * seconds, kMaxFallSpeed);

    // Up by a step, across, then down onto the ground: that climbs kerbs and stairs without a jump.
    float climb = m_grounded ? StepHeight : 0;
    if (climb > 0) {
        if (auto hit = world.CapsuleCast(radius, height, center, center + Vec3::Up() * climb, &Owner()))
            climb = std::max(0.0f, hit->Distance - kSkin);
        center.y += climb;
    }
    center = Slide(center, wish * seconds, radius, height);
    float drop = climb + (m_grounded ? StepHeight : 0) + m_fallSpeed * seconds;
    auto ground = world.CapsuleCast(radius, height, center, center - Vec3::Up() * drop, &Owner());
    if (ground && ground->Normal.y >= std::cos(SlopeLimit * kDegrees)) {
        center.y -= std::max(0.0f, ground->Distance - kSkin);
        m_grounded = true;
        m_fallSpeed = 0;
    } else {
        center.y -= ground ? std::max(0.0f, ground->Distance - kSkin) : climb + m_fallSpeed * seconds;
        m_grounded = false;
    }

    // Standing still stays put to the last bit, rather than creeping by rounding.
    if (Vec3::Distance(center, start) < 1e-4f) center = start;
    m_velocity = (center - start) / seconds;
    if (!(center == start)) Owner().SetPosition(center - offset);
    KeepEyeClear();
}

}  // namespace carlot
