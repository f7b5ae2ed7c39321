#include "tests/platform/ContactJournal.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace carlot::testing {

CARLOT_REFLECT(ContactJournal, FIELD(Heard));

void ContactJournal::Note(const char* what, SceneObject& other) {
    Heard.push_back(std::string(what) + " " + other.Name + "@" +
                    std::to_string(GetEngine().Service<PhysicsWorld>().StepCount()));
}

std::vector<std::string> ContactJournal::Story() const {
    std::vector<std::string> story;
    std::string runName;
    long lastStep = -1;
    int run = 0;
    auto close = [&] {
        if (run) story.push_back(runName + " x" + std::to_string(run));
        run = 0;
    };
    for (const auto& line : Heard) {
        auto at = line.rfind('@');
        std::string what = line.substr(0, at);
        long step = std::stol(line.substr(at + 1));
        if (what.starts_with("persist")) {
            if (run && (what != runName || step != lastStep + 1)) close();
            runName = what;
            ++run;
            lastStep = step;
            continue;
        }
        close();
        story.push_back(what);
    }
    close();
    return story;
}

}  // namespace carlot::testing
