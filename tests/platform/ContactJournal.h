#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot::testing {

// Writes the contacts its object hears as "begin Other@step" (the physics step they came in).
class ContactJournal : public Component {
    CARLOT_COMPONENT(ContactJournal)
public:
    std::vector<std::string> Heard;
    void OnContactBegin(SceneObject& other) override { Note("begin", other); }
    void OnContactPersist(SceneObject& other) override { Note("persist", other); }
    void OnContactEnd(SceneObject& other) override { Note("end", other); }
    void Note(const char* what, SceneObject& other);

    // What was heard, told short: "begin Walker", "persist Walker x12", "end Walker". A run of persists counts only
    // consecutive steps, so a step the contact went unheard, or heard twice, breaks the run.
    std::vector<std::string> Story() const;
};

}  // namespace carlot::testing
