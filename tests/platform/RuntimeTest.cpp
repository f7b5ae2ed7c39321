/*
 * Checks the engine's runtime rules: hook order, delayed calls, sequences, frame input, scene
 * loads, templates, transforms and work posted from another thread. Most tests register a scene
 * builder, load it, step the engine and then read what a probe counted or wrote to a journal.
 * Frame runs a single frame of the given length, while Advance covers a span of time, which the
 * clock's TimeScale stretches or stops for game-time work but not for real-time waits.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/FrameInput.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::Probe;
using testing::QuietOptions;

// One object named `name` with a probe that writes to `journal`.
Probe& AddProbe(Scene& scene, const std::string& name, std::vector<std::string>* journal = nullptr,
                SceneObject* parent = nullptr) {
    // The journal is set after Add and still gets the created entry in the tests below, because a
    // scene being built holds its hooks back until the builder has finished.
    auto& probe = scene.Create(name, parent).Add<Probe>();
    probe.Journal = journal;
    return probe;
}

TEST(Lifecycle, BuiltSceneRunsCreatedHooksInSceneOrderThenFirstFramesByOrder) {
    Engine engine(QuietOptions());
    std::vector<std::string> journal;
    engine.RegisterScene("S", [&](Scene& s) {
        AddProbe(s, "A", &journal);
        AddProbe(s, "B", &journal);
        auto& hidden = s.Create("Hidden");
        hidden.SetActive(false);
        hidden.Add<Probe>().Journal = &journal;
        s.SetFirstFrameOrder("Probe", 0);
    });
    engine.LoadSceneNow("S");
    // An object gets its created and enabled hooks together before the next object's turn. Hidden
    // is missing because an inactive object gets no hooks yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:created", "A:enabled", "B:created", "B:enabled"}));
    journal.clear();
    engine.Frame(1 / 60.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:first", "B:first"}));
    journal.clear();
    engine.ActiveScene().Find("Hidden")->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Hidden:created", "Hidden:enabled"}));
}

TEST(Lifecycle, FirstFrameOrderPutsALowerOrderFirst) {
    Engine engine(QuietOptions());
    std::vector<std::string> journal;
    engine.RegisterScene("S", [&](Scene& s) {
        AddProbe(s, "Late", &journal);
        AddProbe(s, "Same", &journal);
        s.Create("Early").Add<testing::Loader>().Journal = &journal;
        // Loader goes ahead of Probe although its object was created last. Late and Same share an
        // order, so they keep the order of the scene.
        s.SetFirstFrameOrder("Loader", -10);
    });
    engine.LoadSceneNow("S");
    journal.clear();
    engine.Frame(1 / 60.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Early:first", "Late:first", "Same:first"}));
}

TEST(Lifecycle, AFaultInAHookIsLoggedAndTheGameGoesOn) {
    // It declares no component type of its own and goes by the name it inherits, which is why the
    // expected line says Probe.
    class Faulty : public Probe {
    public:
        void OnFirstFrame() override { throw std::runtime_error("boom"); }
    };
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [&](Scene& s) {
        s.Create("F").Add<Faulty>();
        AddProbe(s, "Next");
    });
    engine.LoadSceneNow("S");
    engine.Logger().TakeCaptured();
    engine.Frame(1 / 60.f);
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Probe.OnFirstFrame failed: boom");
    EXPECT_EQ(lines[0].level, LogLevel::Error);
}

// Loads one object with a probe before the test body starts. The bare pointer is valid while that
// probe lives, so tests that destroy it keep a handle.
class DelayedCalls : public ::testing::Test {
protected:
    DelayedCalls() : engine(QuietOptions()) {
        engine.RegisterScene("S", [](Scene& s) { s.Create("P").Add<Probe>(); });
        engine.LoadSceneNow("S");
        probe = engine.ActiveScene().FindComponent<Probe>();
    }
    Engine engine;
    Probe* probe;
};

TEST_F(DelayedCalls, RunOnceAfterTheirDelayInGameTime) {
    probe->CallLater("Tick", 1.0f);
    // 0.95 s falls short of the delay and 1.05 s in total passes it, so the test does not hang on
    // the exact frame in which the call runs.
    engine.Advance(0.95f);
    EXPECT_EQ(probe->Ticks, 0);
    engine.Advance(0.1f);
    EXPECT_EQ(probe->Ticks, 1);
    engine.Advance(5);
    EXPECT_EQ(probe->Ticks, 1);
}

TEST_F(DelayedCalls, CancelledByOperationNeverRun) {
    probe->CallLater("Tick", 1.0f);
    probe->CallLater("SetLabel", 1.0f);
    probe->CancelCalls("Tick");
    engine.Advance(2);
    EXPECT_EQ(probe->Ticks, 0);
    EXPECT_FALSE(probe->HasPendingCall("SetLabel"));
}

TEST_F(DelayedCalls, CancellingTheComponentStopsThemAll) {
    probe->CallRepeating("Tick", 0.5f, 0.5f);
    probe->CallLater("Tick", 1.0f);
    probe->CancelCalls();
    engine.Advance(3);
    EXPECT_EQ(probe->Ticks, 0);
    EXPECT_EQ(engine.PendingCallCount(), 0u);
}

TEST_F(DelayedCalls, RepeatingKeepsItsIntervalAndStandsStillAtTimeScaleZero) {
    // Calls fall due at 5, 20 and 35 s of game time. The test reaches 5.05, then 20.05, stays
    // there through the stopped minute, and gains 7.5 * 2 = 15 s at double speed to reach 35.05.
    probe->CallRepeating("Tick", 5.0f, 15.0f);
    engine.Advance(5.05f);
    EXPECT_EQ(probe->Ticks, 1);
    engine.Advance(15.0f);
    EXPECT_EQ(probe->Ticks, 2);
    engine.Clock().TimeScale = 0;
    engine.Advance(60.0f);
    EXPECT_EQ(probe->Ticks, 2);
    engine.Clock().TimeScale = 2;
    engine.Advance(7.5f);
    EXPECT_EQ(probe->Ticks, 3);
}

TEST_F(DelayedCalls, UnknownOperationSchedulesNothingAndSaysSo) {
    // The name is looked up when the call is scheduled, so the mistake shows at once rather than a
    // second later.
    probe->CallLater("Nope", 1.0f);
    EXPECT_EQ(engine.PendingCallCount(), 0u);
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "delayed call of Probe.Nope: there is no such operation; nothing is scheduled");
}

// Adds 1, 10 and 100 after its three waits, so Ticks shows how far a run has come: 11 means it is
// waiting for the next frame, 111 that it finished. The coroutine keeps a reference to the probe,
// which must outlive it.
Sequence Steps(Probe& probe, double gameWait, double realWait) {
    co_await WaitSeconds(gameWait);
    probe.Ticks += 1;
    co_await WaitRealSeconds(realWait);
    probe.Ticks += 10;
    co_await NextFrame();
    probe.Ticks += 100;
}

TEST_F(DelayedCalls, SequenceRealTimeWaitRunsThroughAPauseAndGameTimeWaitDoesNot) {
    probe->StartSequence(Steps(*probe, 1.0, 1.0));
    engine.Clock().TimeScale = 0;
    engine.Advance(3);
    EXPECT_EQ(probe->Ticks, 0);  // the game-time wait stands still
    engine.Clock().TimeScale = 1;
    engine.Advance(1.02f);
    EXPECT_EQ(probe->Ticks, 1);
    engine.Clock().TimeScale = 0;
    // Game time stands still but frames go on, so the wait for the next frame ends within this
    // span too.
    engine.Advance(1.02f);  // the real-time wait runs on
    EXPECT_EQ(probe->Ticks, 111);
    EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

TEST_F(DelayedCalls, SequencesStopOneByOneOrAll) {
    SequenceId first = probe->StartSequence(Steps(*probe, 1.0, 0.0));
    probe->StartSequence(Steps(*probe, 1.0, 0.0));
    // Two full runs would make 222; 111 shows that one was stopped and the other left alone.
    probe->StopSequence(first);
    engine.Advance(2);
    EXPECT_EQ(probe->Ticks, 111);
    probe->StartSequence(Steps(*probe, 1.0, 0.0));
    probe->StartSequence(Steps(*probe, 1.0, 0.0));
    probe->StopAllSequences();
    engine.Advance(2);
    EXPECT_EQ(probe->Ticks, 111);
}

TEST_F(DelayedCalls, DestroyingAnObjectEmptiesHandlesAndEndsItsWork) {
    Ref<Probe> handle = probe->SelfAs<Probe>();
    Ref<SceneObject> object = probe->Owner().SelfRef();
    probe->CallRepeating("Tick", 0.1f, 0.1f);
    probe->StartSequence(Steps(*probe, 5.0, 0.0));
    // The repeating call and the five-second wait are both unfinished when the object goes, so the
    // zero counts below show that destruction ended them.
    engine.ActiveScene().Destroy(probe->Owner(), 1.0f);
    engine.Advance(0.9f);
    ASSERT_TRUE(handle);  // "after a delay" means then, not before
    engine.Advance(0.2f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(object);
    EXPECT_EQ(engine.PendingCallCount(), 0u);
    EXPECT_EQ(engine.RunningSequenceCount(), 0u);
    EXPECT_EQ(engine.ActiveScene().Find("P"), nullptr);
}

TEST_F(DelayedCalls, DestroyingOneComponentLeavesItsObjectAndEndsTheComponentsWork) {
    std::vector<std::string> journal;
    probe->Journal = &journal;
    Ref<Probe> handle = probe->SelfAs<Probe>();
    SceneObject& object = probe->Owner();
    probe->CallRepeating("Tick", 0.1f, 0.1f);
    probe->StartSequence(Steps(*probe, 5.0, 0.0));
    engine.ActiveScene().Destroy(*probe);
    EXPECT_EQ(object.Get<Probe>(), nullptr) << "nobody finds it from now on";
    EXPECT_TRUE(handle) << "it goes at the end of the frame";
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(journal, (std::vector<std::string>{"P:disabled", "P:destroyed"}));
    EXPECT_EQ(engine.PendingCallCount(), 0u);
    EXPECT_EQ(engine.RunningSequenceCount(), 0u);
    EXPECT_EQ(engine.ActiveScene().Find("P"), &object);
    Probe& next = object.Add<Probe>();
    EXPECT_EQ(object.Get<Probe>(), &next);
}

TEST(FrameInputs, WhatHappenedInAFrameCountsForThatFrameOnly) {
    using Key = FrameInput::Key;
    using Button = FrameInput::MouseButton;
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [](Scene&) {});
    engine.LoadSceneNow("S");
    FrameInput& input = engine.Service<FrameInput>();
    input.SetKey(Key::R, true);
    input.SetButton(Button::Left, true);
    // Takes the position, then the movement. The axes are a tenth of the movement with the
    // vertical sign turned round: 30 gives 3 and -20 gives 2.
    input.MovePointer(100, 50, 30, -20);
    input.AddScroll(2);
    EXPECT_TRUE(input.Held(Key::R) && input.Pressed(Key::R) && input.Pressed(Button::Left));
    EXPECT_FLOAT_EQ(input.MouseAxisX(), 3);
    EXPECT_FLOAT_EQ(input.MouseAxisY(), 2) << "the pointer moved up";
    EXPECT_FLOAT_EQ(input.Scroll(), 2);
    // Ends the input's frame: presses, movement and scroll are cleared, while held keys and the
    // pointer position carry over.
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(input.Held(Key::R) && input.Held(Button::Left));
    EXPECT_FALSE(input.Pressed(Key::R) || input.Pressed(Button::Left));
    EXPECT_EQ(input.MouseAxisX(), 0);
    EXPECT_EQ(input.Scroll(), 0);
    EXPECT_EQ(input.PointerX(), 100);
    // Let go and pressed again, and let go, between two frames: all of it counts, and it is not held.
    input.SetKey(Key::R, false);
    input.SetKey(Key::R, true);
    input.SetKey(Key::R, false);
    // Comparing the key's state at the two frame ends would show a release and miss the press, so
    // presses have to be recorded as they come.
    EXPECT_TRUE(input.Pressed(Key::R) && input.Released(Key::R));
    EXPECT_FALSE(input.Held(Key::R));
}

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndSurvivorsKeepTheirState) {
    Engine engine(QuietOptions());
    int builds = 0;
    engine.RegisterScene("S", [&](Scene& s) {
        ++builds;
        auto& kept = s.Create("Kept");
        kept.Add<Probe>();
        kept.SurviveLoads();
        s.Create("Gone").Add<Probe>();
    });
    engine.RegisterScene("T", [&](Scene& s) { s.Create("Other"); });
    engine.LoadSceneNow("S");
    auto* kept = engine.ActiveScene().Find("Kept")->Get<Probe>();
    kept->Ticks = 7;
    Ref<SceneObject> gone = engine.ActiveScene().Find("Gone")->SelfRef();
    // This asks for the load; LoadSceneNow above switches on the spot.
    engine.LoadScene("T");
    EXPECT_EQ(engine.ActiveScene().Name(), "S");  // not before the frame ends
    EXPECT_TRUE(gone);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(engine.ActiveScene().Name(), "T");
    EXPECT_FALSE(gone);
    ASSERT_NE(engine.ActiveScene().Find("Kept"), nullptr);
    EXPECT_EQ(engine.ActiveScene().Find("Kept")->Get<Probe>()->Ticks, 7);
    EXPECT_NE(engine.ActiveScene().Find("Other"), nullptr);
    engine.LoadScene("Missing");
    engine.Frame(1 / 60.f);
    EXPECT_EQ(engine.ActiveScene().Name(), "T");
}

TEST(Templates, CopiesCarryEveryComponentAndInnerReferences) {
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [&](Scene& s) {
        auto& outside = s.Create("Outside");
        auto& tpl = s.CreateTemplate("Buyer");
        auto& head = s.Create("Head", &tpl);
        auto& probe = tpl.Add<Probe>();
        probe.Ticks = 3;
        probe.Partner = head.SelfRef();
        // Head lies inside the template and must be swapped for the copy's own child; Outside does
        // not and must stay the same object.
        probe.Spots = {head.SelfRef(), outside.SelfRef()};
    });
    engine.LoadSceneNow("S");
    Scene& scene = engine.ActiveScene();
    EXPECT_EQ(scene.Find("Buyer"), nullptr);  // templates stay outside the scene
    SceneObject* tpl = scene.FindTemplate("Buyer");
    ASSERT_NE(tpl, nullptr);
    SceneObject& copy = scene.Instantiate(*tpl, {1, 2, 3}, Quat::Euler(0, 90, 0));
    auto* probe = copy.Get<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Ticks, 3);
    EXPECT_EQ(probe->Partner.Get(), copy.Child(0));
    EXPECT_EQ(probe->Spots[1].Get(), scene.Find("Outside"));
    EXPECT_EQ(copy.Position(), (Vec3{1, 2, 3}));
    engine.Frame(1 / 60.f);
    // The copy takes the template's name, so a search that found nothing before now finds the
    // copy.
    EXPECT_TRUE(scene.Find("Buyer") == &copy);
}

TEST(Transforms, ChildrenFollowTheirParent) {
    Engine engine(QuietOptions());
    Scene& scene = engine.ActiveScene();
    auto& parent = scene.Create("Parent");
    auto& child = scene.Create("Child", &parent);
    child.SetLocalPosition({0, 0, 2});
    // A quarter turn about Y carries the child's offset (0, 0, 2) to (2, 0, 0), so it stands at x
    // = 10 + 2.
    parent.SetPose({10, 0, 0}, Quat::Euler(0, 90, 0));
    Vec3 p = child.Position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Set in world space: less the parent's position this leaves (0, 5, 0), and the turn about Y
    // does not change the height.
    child.SetPosition({10, 5, 0});
    EXPECT_NEAR(child.LocalPosition().y, 5, 1e-4);
    EXPECT_NEAR(child.LocalPosition().z, 0, 1e-4);
    EXPECT_NEAR(parent.Rotation().EulerDegrees().y, 90, 1e-3);
    EXPECT_EQ(parent.Child(0), &child);
    EXPECT_EQ(child.Path(), "/Parent/Child");
}

TEST(MainThread, WorkPostedFromAnotherThreadRunsAtTheNextFrameInOrder) {
    Engine engine(QuietOptions());
    std::vector<int> ran;
    std::thread poster([&] {
        // Captures i by value, so each item keeps its own number. Posting queues the work without
        // running it; once the poster is joined, this thread alone touches ran.
        for (int i = 0; i < 3; ++i) engine.Dispatcher().Post([&ran, i] { ran.push_back(i); });
    });
    poster.join();
    EXPECT_TRUE(ran.empty());
    engine.Frame(1 / 60.f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace carlot
