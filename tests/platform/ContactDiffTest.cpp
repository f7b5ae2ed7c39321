#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/ContactDiff.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using Lines = std::vector<std::string>;
using Leaving = ContactDiff::Leaving;

// The colliders of a street corner, in the order they joined the world: a zone on the pavement, a parked car, the
// player walking, a wall, a gate's trigger, and the reach of a seller standing beside the car (carried by it).
// Only objects, no physics: the diff never asks the world anything.
class ContactDiffTest : public ::testing::Test {
protected:
    ContactDiffTest() : engine(testing::QuietOptions()) {
        engine.RegisterScene("S", [](Scene& s) {
            for (const char* name : {"Zone", "Car", "Walker", "Wall", "Gate"}) s.Create(name);
            s.Create("Reach", s.Find("Car"));
        });
        engine.LoadSceneNow("S");
        auto side = [&](const char* name, bool trigger, bool moves, const char* body = nullptr) {
            ContactDiff::Side s{sides.size() + 1, engine.ActiveScene().Find(name)->SelfRef(), {}, trigger, moves};
            if (body) s.bodyObject = engine.ActiveScene().Find(body)->SelfRef();
            sides[name] = s;
        };
        side("Zone", true, false);
        side("Car", false, true, "Car");
        side("Walker", false, true, "Walker");
        side("Wall", false, false);
        side("Gate", true, false);
        side("Reach", true, true, "Car");
    }

    // "end Car Zone @2": what was heard, by whom, in which step; "(Zone only)" when one side does not hear.
    void Hear(const ContactDiff::News& news) {
        static const char* kEvents[] = {"begin", "persist", "end"};
        std::string line = std::string(kEvents[static_cast<int>(news.event)]) + " " + news.first.object->Name + " " +
                           news.second.object->Name;
        if (!news.firstHears) line += " (" + news.second.object->Name + " only)";
        heard.push_back(line + " @" + std::to_string(steps));
    }

    // A physics step as the world runs it: the ends of what was switched off, then this step's overlaps.
    void Step(ContactDiff& diff, std::istringstream& words) {
        ++steps;
        diff.ReportSwitchedOff();
        for (std::string pair; words >> pair;) {
            auto colon = pair.find(':');
            diff.Touching(sides.at(pair.substr(0, colon)), sides.at(pair.substr(colon + 1)));
        }
        diff.Report();
    }

    // Runs "step Zone:Car | off Car | step": `step` with the pairs overlapping after it; `off`, `gone` (being
    // destroyed), `quiet` (the scene torn down) for a side leaving the world; `destroyed` when the object of a side
    // that left earlier is destroyed.
    void Run(ContactDiff& diff, const std::string& script) {
        std::istringstream commands(script);
        for (std::string command; std::getline(commands, command, '|');) {
            std::istringstream words(command);
            std::string verb, name;
            words >> verb;
            if (verb == "step") {
                Step(diff, words);
                continue;
            }
            words >> name;
            const auto& side = sides.at(name);
            if (verb == "off") diff.Leave(side.id, Leaving::SwitchedOff);
            if (verb == "gone") diff.Leave(side.id, Leaving::Destroyed);
            if (verb == "quiet") diff.Leave(side.id, Leaving::Quietly);
            if (verb == "destroyed") diff.Destroyed(*side.object);
        }
    }

    Engine engine;
    std::map<std::string, ContactDiff::Side> sides;
    Lines heard;
    int steps = 0;
};

TEST_F(ContactDiffTest, TellsWhatBeginsPersistsAndEndsAndWhoHears) {
    const struct {
        const char* name;
        const char* script;
        Lines expected;
        std::size_t touchingAfter;
    } cases[] = {
        {"a pair appears, stays and goes",
         "step Zone:Car | step Car:Zone | step Zone:Car | step",
         {"begin Zone Car @1", "persist Zone Car @2", "persist Zone Car @3", "end Zone Car @4"},
         0},
        {"ends, then begins, then persists, each in the order the colliders joined",
         "step Gate:Walker Zone:Car | step Gate:Car Zone:Car Zone:Walker",
         {"begin Zone Car @1", "begin Walker Gate @1", "end Walker Gate @2", "begin Zone Walker @2",
          "begin Car Gate @2", "persist Zone Car @2"},
         3},
        {"a pair met twice in a step is one contact", "step Zone:Car Car:Zone Zone:Car", {"begin Zone Car @1"}, 1},
        {"only a trigger with something that moves",
         "step Car:Walker Zone:Gate Zone:Wall Gate:Reach Wall:Reach Walker:Zone",
         {"begin Zone Walker @1", "begin Wall Reach @1", "begin Gate Reach @1"},
         3},
        {"switched off: the end comes at the next step, before its news, to both sides",
         "step Zone:Car Gate:Walker | off Walker | step Zone:Car | step Zone:Car",
         {"begin Zone Car @1", "begin Walker Gate @1", "end Walker Gate @2", "persist Zone Car @2",
          "persist Zone Car @3"},
         1},
        {"destroyed: the end comes at once, to the live side only",
         "step Zone:Car Zone:Walker | gone Zone | step",
         {"begin Zone Car @1", "begin Zone Walker @1", "end Zone Car (Car only) @1",
          "end Zone Walker (Walker only) @1"},
         0},
        {"switched off, then destroyed before the next step: the live side hears at once",
         "step Zone:Car | off Car | destroyed Car | step",
         {"begin Zone Car @1", "end Car Zone (Zone only) @1"},
         0},
        {"the staying side destroyed while an end is on its way hears nothing",
         "step Zone:Car | off Car | destroyed Zone | step",
         {"begin Zone Car @1"},
         0},
        {"a scene torn down tells nobody", "step Zone:Car | quiet Car | step", {"begin Zone Car @1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        steps = 0;
        ContactDiff diff([&](const ContactDiff::News& news) { Hear(news); });
        Run(diff, c.script);
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(diff.Count(), c.touchingAfter);
    }
}

TEST_F(ContactDiffTest, ASideThatLeavesWhileTheNewsGoesRoundHearsNothingMoreOfThatStep) {
    ContactDiff* running = nullptr;
    ContactDiff diff([&](const ContactDiff::News& news) {
        Hear(news);
        if (news.event == ContactDiff::Event::End && news.first.object->Name == "Zone")
            running->Leave(sides.at("Walker").id, Leaving::SwitchedOff);  // the zone's end sends the walker away
    });
    running = &diff;
    Run(diff, "step Zone:Car Gate:Walker | step Zone:Walker Gate:Walker");
    EXPECT_EQ(heard, (Lines{"begin Zone Car @1", "begin Walker Gate @1", "end Zone Car @2"}));
    EXPECT_EQ(diff.Count(), 0u);
}

}  // namespace
}  // namespace carlot
