/*
 * Owns the setup, teardown and step order of the Bullet world behind PhysicsWorld. Creating a
 * PhysicsWorld registers its step with the engine; each step takes over edits and moves, applies
 * pushes and the cars' drive, simulates, then copies poses back and reports contacts. The order
 * matters: the simulation must see this step's changes, and listeners must see finished poses.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"

namespace carlot {

PhysicsWorld::Impl::Impl(Engine& e)
    : engine(e),
      world(&dispatcher, &broadphase, &solver, &config),
      contacts([this](const ContactDiff::News& news) { Hear(news); }) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet holds bare pointers to the entries' objects, so they leave its world before being
    // freed. Registrations are wiped because colliders, bodies and cars may outlive this world.
    for (auto& e : entries) {
        RemoveFromWorld(*e);
        if (e->collider) e->collider->m_registration = {};
        if (e->rigidBody) e->rigidBody->m_registration = {};
    }
    for (auto* c : colliders) c->m_registration = {};
    for (auto* car : cars) car->m_registration = {};
    entries.clear();
}

void PhysicsWorld::Impl::Step(float seconds) {
    TakeEdits();
    TakeMoves();
    contacts.ReportSwitchedOff();
    if (listsDirty) RebuildLists();
    ApplyPushes(seconds);
    DriveCars(seconds);
    // Zero substeps makes Bullet advance by exactly `seconds`, with no leftover time carried over.
    world.stepSimulation(seconds, 0, seconds);
    ++steps;
    LetSleep();
    WriteBack();
    ReadCars();
    GatherContacts();
    contacts.Report();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>(engine)) {
    engine.AddPhysicsStepHandler([this](float seconds) { Step(seconds); });
}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(m_impl->world.getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    m_impl->world.setGravity(ToBt(gravity));
    // Bullet's own setGravity passes over sleeping bodies; this loop reaches and wakes them.
    for (auto& e : m_impl->entries)
        if (e->kind == EntryKind::Body && e->inWorld && e->gravity && !e->kinematic) {
            e->Body()->setGravity(ToBt(gravity));
            e->Body()->activate(true);
        }
}

std::size_t PhysicsWorld::ColliderCount() const {
    return m_impl->colliders.size();
}

std::uint64_t PhysicsWorld::StepCount() const {
    return m_impl->steps;
}

void PhysicsWorld::Step(float seconds) {
    m_impl->Step(seconds);
}

}  // namespace carlot
