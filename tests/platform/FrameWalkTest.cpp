/*
 * Checks which components get their frame and physics-step hooks, in what order, and what happens
 * when the scene changes while the hooks are being called. Ticker components append their names to
 * journals that the tests compare, and can run an action from inside a hook; the other small
 * components only count calls. Most tests load a scene, run a first frame to get start-up out of
 * the way, clear the journals and then look at a later frame. Each frame runs the physics step
 * before the frame hooks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::Probe;
using testing::QuietOptions;

// Writes its frame and physics-step hooks to journals under its label (its object's name unless set), and runs a
// test's action from its frame hook.
class Ticker : public Component {
    CARLOT_COMPONENT(Ticker)
public:
    std::string Label;
    std::vector<std::string>* Frames = nullptr;
    std::vector<std::string>* Steps = nullptr;
    // Runs inside the frame hook, so what it does to the scene happens in the middle of the walk.
    std::function<void(Ticker&)> DuringFrame;
    std::function<void(Ticker&)> DuringStep;

    void OnFrame() override {
        // Noted before the action runs, so a component that destroys itself still shows up in the
        // frame in which it did so.
        if (Frames) Frames->push_back(Name());
        if (DuringFrame) DuringFrame(*this);
    }
    void OnPhysicsStep() override {
        if (Steps) Steps->push_back(Name());
        if (DuringStep) DuringStep(*this);
    }
    std::string Name() const { return Label.empty() ? Owner().Name : Label; }
};

// Has a frame hook and no step hook, so it should be counted in one of the scene's two hook lists
// only.
class FrameOnly : public Component {
    CARLOT_COMPONENT(FrameOnly)
public:
    int Frames = 0;
    void OnFrame() override { ++Frames; }
};

// Inherits its frame hook from FrameOnly.
class FrameOnlyToo : public FrameOnly {
    CARLOT_COMPONENT(FrameOnlyToo)
};

// The counterpart of FrameOnly: a step hook and no frame hook.
class StepOnly : public Component {
    CARLOT_COMPONENT(StepOnly)
public:
    int Steps = 0;
    void OnPhysicsStep() override { ++Steps; }
};

// Its override is private: out of the runtime's sight, it must still be called.
class PrivateFrame : public Component {
    CARLOT_COMPONENT(PrivateFrame)
public:
    int Frames = 0;

private:
    void OnFrame() override { ++Frames; }
};

CARLOT_REFLECT(Ticker, FIELD(Label));
CARLOT_REFLECT(FrameOnly, FIELD(Frames));
CARLOT_REFLECT(FrameOnlyToo, FIELD(Frames));
CARLOT_REFLECT(StepOnly, FIELD(Steps));
CARLOT_REFLECT(PrivateFrame, FIELD(Frames));

using Names = std::vector<std::string>;

constexpr float kFrame = 1 / 60.f;  ///< one frame is exactly one physics step

// A null journal leaves that hook unrecorded. The ticker is returned so that the caller can label
// it; without a label it goes by its object's name, which would not tell two tickers on one object
// apart.
Ticker& AddTicker(SceneObject& object, Names* frames, Names* steps = nullptr) {
    auto& ticker = object.Add<Ticker>();
    ticker.Frames = frames;
    ticker.Steps = steps;
    return ticker;
}

TEST(FrameWalk, StepsThenFramesInSceneOrderWhateverTheHierarchy) {
    Engine engine(QuietOptions());
    Names frames, steps;
    engine.RegisterScene("S", [&](Scene& s) {
        // The objects are created in the order A, B, Empty, C, NoHooks, D. B, Empty and NoHooks
        // have no ticker, so A, C and D are what the journals should show.
        auto& a = s.Create("A");
        AddTicker(a, &frames, &steps);
        auto& b = s.Create("B");
        s.Create("Empty", &b);
        auto& c = s.Create("C", &b);
        AddTicker(c, &frames, &steps);
        s.Create("NoHooks").Add<Probe>();
        AddTicker(s.Create("D"), &frames, &steps);
    });
    engine.LoadSceneNow("S");
    engine.Frame(kFrame);
    EXPECT_EQ(steps, (Names{"A", "C", "D"}));
    EXPECT_EQ(frames, (Names{"A", "C", "D"}));

    // A component added later to an early object runs before the later objects' components from its first frame on;
    // an object moved in the hierarchy keeps its place in the scene's order.
    Scene& scene = engine.ActiveScene();
    AddTicker(*scene.Find("A"), &frames, &steps).Label = "A2";
    // A is now a child of D, the last object, yet both its tickers are still expected first.
    scene.Find("A")->SetParent(scene.Find("D"));
    frames.clear();
    steps.clear();
    engine.Frame(kFrame);
    EXPECT_EQ(steps, (Names{"A", "A2", "C", "D"}));
    EXPECT_EQ(frames, (Names{"A", "A2", "C", "D"}));
}

// The frame hooks of A, B, C, D and E (a child of Q), while C's hook changes the scene.
TEST(FrameWalk, ChangesMadeDuringTheWalk) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> before;  ///< after the start-up, outside any walk
        std::function<void(Scene&, Ticker&)> during;
        // Expected in the very frame in which C's action runs.
        Names thisFrame;
        // Expected two frames later, when anything made by the action has had its first frame.
        Names nextFrame;
    };
    // The return type has to be spelled out, since a lambda would otherwise return the object by
    // value and not by reference.
    auto find = [](Scene& s, const char* name) -> SceneObject& { return *s.Find(name); };
    auto none = [](Scene&) {};
    const Names all{"A", "B", "C", "D", "E"};
    // C acts when A and B have already been called and D and E are still to come. "Behind the
    // walk" in the names below means these later objects, which a change can still affect in the
    // same frame; "before the walk's position" means A and B.
    const Case cases[] = {
        {"an object switched off behind the walk is not called",
         none,
         [&](Scene& s, Ticker&) { find(s, "D").SetActive(false); },
         {"A", "B", "C", "E"},
         {"A", "B", "C", "E"}},
        {"a parent switched off behind the walk takes its child out",
         none,
         [&](Scene& s, Ticker&) { find(s, "Q").SetActive(false); },
         {"A", "B", "C", "D"},
         {"A", "B", "C", "D"}},
        {"a parent switched on behind the walk brings its started child in",
         [&](Scene& s) { find(s, "Q").SetActive(false); }, [&](Scene& s, Ticker&) { find(s, "Q").SetActive(true); },
         all, all},
        {"an object switched on before the walk's position waits for the next walk",
         [&](Scene& s) { find(s, "A").SetActive(false); },
         [&](Scene& s, Ticker&) { find(s, "A").SetActive(true); },
         {"B", "C", "D", "E"},
         all},
        {"a component disabled behind the walk is not called",
         none,
         [&](Scene& s, Ticker&) { find(s, "D").Get<Ticker>()->SetEnabled(false); },
         {"A", "B", "C", "E"},
         {"A", "B", "C", "E"}},
        {"a component disabled and enabled again behind the walk is called", none,
         [&](Scene& s, Ticker&) {
             // The walk has not reached D yet, so going off and on leaves it with its one call, in
             // its usual place.
             find(s, "D").Get<Ticker>()->SetEnabled(false);
             find(s, "D").Get<Ticker>()->SetEnabled(true);
         },
         all, all},
        {"a component that disables and enables itself is called once", none,
         [](Scene&, Ticker& self) {
             // C has already had its call in this walk, and enabling it again must not earn it a
             // second one.
             self.SetEnabled(false);
             self.SetEnabled(true);
         },
         all, all},
        {"an object destroyed behind the walk is not called",
         none,
         [&](Scene& s, Ticker&) { s.Destroy(find(s, "Q")); },
         {"A", "B", "C", "D"},
         {"A", "B", "C", "D"}},
        {"an object that destroys itself is called no more",
         none,
         [](Scene& s, Ticker& self) { s.Destroy(self.Owner()); },
         all,
         {"A", "B", "D", "E"}},
        {"a component added behind the walk waits for its first frame, then runs in its object's place",
         none,
         [&](Scene& s, Ticker& self) { AddTicker(find(s, "D"), self.Frames).Label = "D2"; },
         all,
         {"A", "B", "C", "D", "D2", "E"}},
        {"an object made during the walk waits for its first frame",
         none,
         [](Scene& s, Ticker& self) { AddTicker(s.Create("F"), self.Frames); },
         all,
         {"A", "B", "C", "D", "E", "F"}},
        {"an object moved under a switched-off parent leaves the walk",
         [&](Scene& s) { find(s, "Q").SetActive(false); },
         [&](Scene& s, Ticker&) { find(s, "D").SetParent(&find(s, "Q")); },
         {"A", "B", "C"},
         {"A", "B", "C"}},
        {"an object moved out from under a switched-off parent joins it",
         [&](Scene& s) { find(s, "Q").SetActive(false); }, [&](Scene& s, Ticker&) { find(s, "E").SetParent(nullptr); },
         all, all},
    };
    // Each case gets its own engine and scene, so no change carries over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine(QuietOptions());
        Names frames;
        engine.RegisterScene("S", [&](Scene& s) {
            for (const char* name : {"A", "B", "C", "D"}) AddTicker(s.Create(name), &frames);
            // Q has no ticker of its own. It is there so that E can be switched off, destroyed or
            // moved through a parent.
            AddTicker(s.Create("E", &s.Create("Q")), &frames);
        });
        engine.LoadSceneNow("S");
        engine.Frame(kFrame);
        Scene& scene = engine.ActiveScene();
        // Runs after the first frame, so the components it switches off have already started.
        // Bringing them back in the middle of a walk is then not mistaken for a first start.
        c.before(scene);
        // Installed only now, so that the action does not already run in the start-up frame.
        scene.Find("C")->Get<Ticker>()->DuringFrame = [&](Ticker& self) { c.during(scene, self); };
        frames.clear();
        engine.Frame(kFrame);
        EXPECT_EQ(frames, c.thisFrame);
        // C may have destroyed itself, hence the checks. The action is removed because it would
        // otherwise run again in each later frame, making for example a second F.
        if (SceneObject* actor = scene.Find("C"))
            if (auto* ticker = actor->Get<Ticker>()) ticker->DuringFrame = nullptr;
        frames.clear();
        engine.Frame(kFrame);  // first frames of what was made
        frames.clear();
        engine.Frame(kFrame);
        EXPECT_EQ(frames, c.nextFrame);
    }
}

TEST(FrameWalk, WhatAPhysicsStepSwitchesOffOrDestroysIsNotCalledInThatFrame) {
    Engine engine(QuietOptions());
    Names frames, steps;
    engine.RegisterScene("S", [&](Scene& s) {
        for (const char* name : {"A", "B", "C"}) AddTicker(s.Create(name), &frames, &steps);
    });
    engine.LoadSceneNow("S");
    engine.Frame(kFrame);
    Scene& scene = engine.ActiveScene();
    // C is the last to step, so A and B have had their step before it acts, and the step journal
    // still holds all three.
    scene.Find("C")->Get<Ticker>()->DuringStep = [&](Ticker&) {
        // Destroyed and switched off during the step, A and B must already be missing from the
        // frame hooks that follow within the same Frame call.
        scene.Destroy(*scene.Find("A"));
        scene.Find("B")->SetActive(false);
    };
    frames.clear();
    steps.clear();
    engine.Frame(kFrame);
    EXPECT_EQ(steps, (Names{"A", "B", "C"}));
    EXPECT_EQ(frames, (Names{"C"}));
}

TEST(FrameWalk, OnlyComponentsWhoseTypeHasTheHookAreWalked) {
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [&](Scene& s) {
        auto& o = s.Create("O");
        // Probe adds to neither count below.
        o.Add<Probe>();
        o.Add<FrameOnly>();
        o.Add<FrameOnlyToo>();
        o.Add<StepOnly>();
        o.Add<PrivateFrame>();
        // Its frame hook and the step hook of its child stay out of the counts, because a template
        // is not part of the running scene.
        auto& t = s.CreateTemplate("Template");
        t.Add<FrameOnly>();
        s.Create("Inner", &t).Add<StepOnly>();
    });
    engine.LoadSceneNow("S");
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    Scene& scene = engine.ActiveScene();
    // The inherited hook and the private one count like a public one of the type's own.
    EXPECT_EQ(scene.FrameHookCount(), 3u);  // FrameOnly, FrameOnlyToo, PrivateFrame
    EXPECT_EQ(scene.PhysicsStepHookCount(), 1u);
    SceneObject& o = *scene.Find("O");
    // Two frames have run and each is one physics step, so each counter stands at 2, the first
    // frame included.
    EXPECT_EQ(o.Get<FrameOnlyToo>()->Frames, 2);
    EXPECT_EQ(o.Get<PrivateFrame>()->Frames, 2);
    EXPECT_EQ(o.Get<StepOnly>()->Steps, 2);

    // The template is never walked; its copy is, from the frame after its first one.
    SceneObject& templ = *scene.FindTemplate("Template");
    SceneObject& copy = scene.Instantiate(templ);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(templ.Get<FrameOnly>()->Frames, 0);
    EXPECT_EQ(templ.Child(0)->Get<StepOnly>()->Steps, 0);
    EXPECT_EQ(copy.Get<FrameOnly>()->Frames, 2);
    EXPECT_EQ(copy.Child(0)->Get<StepOnly>()->Steps, 2);
    // The copy brings one frame hook and its child one step hook, so the counts go from 3 to 4 and
    // from 1 to 2.
    EXPECT_EQ(scene.FrameHookCount(), 4u);
    EXPECT_EQ(scene.PhysicsStepHookCount(), 2u);

    scene.Destroy(copy);
    // The counts are compared after a frame has passed since Destroy; the copy's child has gone
    // with it, which brings the step hooks back to 1.
    engine.Frame(kFrame);
    EXPECT_EQ(scene.FrameHookCount(), 3u);
    EXPECT_EQ(scene.PhysicsStepHookCount(), 1u);
}

TEST(FrameWalk, ObjectsKeptThroughALoadAreWalkedFirstInTheNewScene) {
    Engine engine(QuietOptions());
    Names frames;
    engine.RegisterScene("S", [&](Scene& s) {
        // Comes before Kept in the old scene and is not kept, so it must be missing from the new
        // scene's order.
        AddTicker(s.Create("Gone"), &frames);
        auto& kept = s.Create("Kept");
        AddTicker(kept, &frames);
        AddTicker(s.Create("KeptChild", &kept), &frames);
        // Called on the parent alone; KeptChild stays because it is below it.
        kept.SurviveLoads();
    });
    engine.RegisterScene("T", [&](Scene& s) { AddTicker(s.Create("New"), &frames); });
    engine.LoadSceneNow("S");
    engine.Frame(kFrame);
    engine.LoadScene("T");
    engine.Frame(kFrame);
    // Drops the names noted around the load, so that the comparison sees one settled frame of the
    // new scene.
    frames.clear();
    engine.Frame(kFrame);
    EXPECT_EQ(frames, (Names{"Kept", "KeptChild", "New"}));
}

TEST(FrameWalk, ActiveInHierarchyFollowsEveryParentAbove) {
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [](Scene& s) {
        auto& grand = s.Create("Grand");
        s.Create("Child", &s.Create("Parent", &grand));
        s.Create("Off").SetActive(false);
        s.Create("InTemplate", &s.CreateTemplate("Template"));
    });
    engine.LoadSceneNow("S");
    Scene& scene = engine.ActiveScene();
    SceneObject& grand = *scene.Find("Grand");
    SceneObject& parent = *scene.Find("Parent");
    SceneObject& child = *scene.Find("Child");
    // The steps build on each other: each starts from the state the one before it left, so their
    // order matters.
    const struct {
        const char* what;
        std::function<void()> change;
        bool childActive;
    } steps[] = {
        {"the grandparent off", [&] { grand.SetActive(false); }, false},
        {"the parent off as well", [&] { parent.SetActive(false); }, false},
        {"the grandparent on, the parent still off", [&] { grand.SetActive(true); }, false},
        {"the parent on", [&] { parent.SetActive(true); }, true},
        {"moved under a switched-off object", [&] { child.SetParent(scene.Find("Off")); }, false},
        {"moved to the root", [&] { child.SetParent(nullptr); }, true},
        {"moved back under a switched-off grandparent",
         [&] {
             // The parent is on by now, so the grandparent alone must be what makes the child
             // inactive after the move.
             grand.SetActive(false);
             child.SetParent(&parent);
         },
         false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(child.ActiveInHierarchy(), step.childActive);
    }
    // Nothing here was switched off; being inside a template is enough to make the object
    // inactive.
    EXPECT_FALSE(scene.FindTemplate("Template")->Child(0)->ActiveInHierarchy());
}

}  // namespace
}  // namespace carlot
