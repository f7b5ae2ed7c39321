/*
 * Turns the touching pairs Bullet found into contact hooks on scene components. GatherContacts
 * feeds those pairs to the contacts diff, while Hear takes one piece of its news and has Deliver
 * call the matching hook for each side that is to be told. Components run game code in those
 * hooks, so objects are looked up through references and tested for life on the way.
 */
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace carlot {

void PhysicsWorld::Impl::GatherContacts() {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsEntry* a = EntryOf(manifold->getBody0());
        const PhysicsEntry* b = EntryOf(manifold->getBody1());
        if (!a || !b || !ContactDiff::Reported(a->side, b->side)) continue;
        bool touching = false;
        // Bullet keeps points in a manifold while the shapes are still slightly apart, so a
        // manifold alone is no touch. One point at distance 0 or below is enough: 0.01 does not
        // count, -0.002 does.
        for (int k = 0; k < manifold->getNumContacts() && !touching; ++k)
            touching = manifold->getContactPoint(k).getDistance() <= 0;
        if (touching) contacts.Touching(a->side, b->side);
    }
}

void PhysicsWorld::Impl::Deliver(const ContactDiff::Side& side, SceneObject& other, ContactDiff::Event event) {
    SceneObject* first = side.object.Get();
    SceneObject* second = side.bodyObject.Get();
    // When both references lead to the same object, the second becomes null, or its components
    // would hear the contact twice.
    for (SceneObject* receiver : {first, second == first ? nullptr : second}) {
        if (!receiver || !receiver->ActiveInHierarchy() || receiver->DestroyRequested()) continue;
        auto components = receiver->Components();
        for (auto& c : components) {
            // Tested anew for each component, as the hook before it may have destroyed this
            // component or the other object.
            if (!c->Alive() || !other.Alive()) continue;
            switch (event) {
                case ContactDiff::Event::Begin:
                    engine.Guard(c->Type().name + ".OnContactBegin", [&] { c->OnContactBegin(other); });
                    break;
                case ContactDiff::Event::Persist:
                    engine.Guard(c->Type().name + ".OnContactPersist", [&] { c->OnContactPersist(other); });
                    break;
                case ContactDiff::Event::End:
                    engine.Guard(c->Type().name + ".OnContactEnd", [&] { c->OnContactEnd(other); });
                    break;
            }
        }
    }
}

void PhysicsWorld::Impl::Hear(const ContactDiff::News& news) {
    SceneObject* first = news.first.object.Get();
    // The first object is what the second side is told about, so without it nobody hears anything.
    if (!first) return;
    if (news.firstHears) {
        SceneObject* second = news.second.object.Get();
        if (!second) return;
        Deliver(news.first, *second, news.event);
    }
    Deliver(news.second, *first, news.event);
}

std::size_t PhysicsWorld::ContactCount() const {
    return m_impl->contacts.Count();
}

void PhysicsWorld::Destroyed(SceneObject& object) {
    if (!object.DestroyRequested()) return;
    m_impl->contacts.Destroyed(object);
}

}  // namespace carlot
