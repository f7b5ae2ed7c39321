/*
 * Stamps each contact with the physics world's step count at the moment it is heard, and registers
 * the list for reflection.
 */
#include "tests/platform/ContactJournal.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace carlot::testing {

CARLOT_REFLECT(ContactJournal, FIELD(Heard));

void ContactJournal::Note(const char* what, SceneObject& other) {
    Heard.push_back(std::string(what) + " " + other.Name + "@" +
                    std::to_string(GetEngine().Service<PhysicsWorld>().StepCount()));
}

}  // namespace carlot::testing
