#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/FrameInput.h"
#include "platform/core/Notices.h"
#include "platform/core/Reflection.h"
#include "platform/store/DataDir.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : m_options(std::move(options)), m_random(m_options.Seed) {
    m_log.Quiet = m_options.QuietLog;
    // The directory has to be ready before the store opens its file in it. With no directory
    // given, or one that could not be prepared, preferences are kept in memory for this run.
    if (m_options.DataDir && EnsureUserOnlyDir(*m_options.DataDir, m_log))
        m_prefs = std::make_unique<PreferencesStore>(*m_options.DataDir / "preferences.sqlite", m_log);
    else
        m_prefs = PreferencesStore::InMemory(m_log);
    // An unnamed scene stands in until the first load, so ActiveScene has something to return.
    m_scene = std::make_unique<Scene>(*this, "");
    g_current = this;
}

Engine::~Engine() {
    m_frameHolds.clear();
    m_timedEvents.Clear();
    for (auto& s : m_sequences)
        if (s->handle) s->handle.destroy();
    m_sequences.clear();
    m_calls.clear();
    m_scene.reset();
    m_services.clear();
    while (!m_serviceOrder.empty()) m_serviceOrder.pop_back();
    if (g_current == this) g_current = nullptr;
}

// Needs a living engine; HasCurrent tells whether there is one.
Engine& Engine::Current() {
    return *g_current;
}
bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    m_builders[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
    return m_builders.find(name) != m_builders.end();
}

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (auto& [name, builder] : m_builders) names.push_back(name);
    return names;
}

bool Engine::CanLoadScene(std::string_view name) {
    if (HasScene(name)) return true;
    m_log.Error("there is no scene named \"" + std::string(name) + "\": the load is refused and the game goes on");
    Service<Notices>().Post("\"" + std::string(name) +
                            "\" is not in this version of the game yet: you stay where you are.");
    return false;
}

void Engine::LoadScene(std::string_view name) {
    // A second request in the same frame overwrites the first, so the last one wins.
    if (CanLoadScene(name)) m_pendingLoad = std::string(name);
}

void Engine::LoadSceneNow(std::string_view name) {
    if (CanLoadScene(name)) BuildScene(std::string(name));
}

void Engine::BuildScene(const std::string& name) {
    std::vector<std::shared_ptr<SceneObject>> survivors;
    // Survivors are taken out before the old scene is replaced, and the new scene adopts them
    // before the old one is released.
    m_scene->DestroyAllExceptSurvivors(survivors);
    auto old = std::move(m_scene);
    m_scene = std::make_unique<Scene>(*this, name);
    m_scene->Adopt(std::move(survivors));
    old.reset();
    // Runs once the old scene is gone, so calls and sequences of its components are found dead and
    // removed before the builder schedules new ones.
    DropDeadWork();
    m_scene->BeginBuild();
    // Both ways here pass CanLoadScene first, so the lookup finds a registered builder. If the
    // builder throws, the scene keeps what was made so far and EndBuild still runs.
    Guard("building scene " + name, [&] { m_builders[name](*m_scene); });
    m_scene->EndBuild();
}

void Engine::Guard(std::string_view what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        m_log.Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        m_log.Error(std::string(what) + " failed with an unknown fault");
    }
}

void Engine::ReportFault(const Component& component, const char* hook, std::exception_ptr fault) {
    // The fault is thrown again inside Guard so that its catch clauses can pick out the message.
    Guard(component.Type().name + "." + hook, [&] { std::rethrow_exception(fault); });
}

void Engine::AddFrameHold(std::function<void(double)> hold) {
    m_frameHolds.push_back(std::move(hold));
}

void Engine::Frame(float realSeconds) {
    m_inFrame = true;
    m_clock.RealDeltaTime = realSeconds;
    m_clock.DeltaTime = realSeconds * m_clock.TimeScale;
    m_clock.RealTime += realSeconds;
    m_clock.Time += m_clock.DeltaTime;
    ++m_clock.FrameCount;

    for (auto& hold : m_frameHolds) hold(m_clock.RealTime);
    Guard("timed events", [&] { m_timedEvents.RunDue(m_clock.RealTime); });
    Guard("main-thread work", [&] { m_dispatcher.RunPending(); });
    m_scene->RunFirstFrames();
    StepPhysics();
    m_scene->ForEachFrameHook([&](Component& c) { GuardHook(c, "OnFrame", [&] { c.OnFrame(); }); });
    RunDelayedCalls();
    ResumeSequences();
    EndOfFrame();
    // The keys and the pointer of this frame have been read; what is still held counts on.
    if (auto* input = FindService<FrameInput>()) input->EndFrame();
    m_inFrame = false;
}

void Engine::Advance(float realSeconds) {
    constexpr float kFrame = 1.0f / 60.0f;
    // Rounds to whole frames: 0.1 s gives 6, while 0.005 s is 0.3 of a frame and gives none. A
    // quit request ends the loop early.
    int frames = static_cast<int>(std::lround(realSeconds / kFrame));
    for (int i = 0; i < frames && !m_quitRequested; ++i) Frame(kFrame);
}

void Engine::SetFocus(bool focused) {
    m_scene->ForEachActive([&](Component& c) { GuardHook(c, "OnFocusChanged", [&] { c.OnFocusChanged(focused); }); });
}

void Engine::AddPhysicsStepHandler(std::function<void(float)> handler) {
    m_physicsHandlers.push_back(std::move(handler));
}

void Engine::StepPhysics() {
    int steps = 0;
    const double step = m_clock.FixedDeltaTime;
    // Steps until physics has caught up with game time, and carries the remainder over. If a step
    // were 0.02 s, a 0.05 s frame would run two and leave 0.01 s for the next. The small tolerance
    // keeps rounding from putting off a step that is just due.
    while (m_clock.PhysicsTime + step <= m_clock.Time + 1e-9) {
        if (steps == m_clock.MaxPhysicsStepsPerFrame) {
            m_clock.PhysicsTime = m_clock.Time;  // too far behind: drop the rest rather than spiral
            break;
        }
        // Moved on before the hooks run, so they see the time of the step they belong to.
        m_clock.PhysicsTime += step;
        ++steps;
        m_scene->ForEachPhysicsStepHook(
            [&](Component& c) { GuardHook(c, "OnPhysicsStep", [&] { c.OnPhysicsStep(); }); });
        StepPhysicsWorld();
    }
}

void Engine::StepPhysicsWorld() {
    // Each handler has its own guard, so one that throws does not keep the others from running.
    for (auto& handler : m_physicsHandlers) Guard("physics step", [&] { handler(m_clock.FixedDeltaTime); });
}

void Engine::CallLater(Component& target, std::string_view operation, float delay, float interval) {
    const OperationInfo* op = target.Type().Operation(operation);
    if (!op) {
        m_log.Error("delayed call of " + target.Type().name + "." + std::string(operation) +
                    ": there is no such operation; nothing is scheduled");
        return;
    }
    // The call holds a Ref and looks the component up again when it runs, since it may be
    // destroyed during the delay.
    Ref<Component> ref = target.SelfRef();
    std::string name(operation);
    // Type tables live for the whole run, so the operation is looked up once, here.
    m_calls.push_back({m_nextId++, ref, true, name,
                       [ref, op, this] {
                           if (auto* c = ref.Get()) {
                               // An operation reports failure as returned text, which is logged
                               // here; a thrown fault goes on to RunDelayedCalls.
                               std::string error = op->call(c, {}, c->GetScene());
                               if (!error.empty()) m_log.Error("delayed call " + op->name + ": " + error);
                           }
                       },
                       m_clock.Time + std::max(0.0f, delay), interval});
}

void Engine::CallLater(Ref<Component> target, std::string label, std::function<void()> call, float delay,
                       float interval) {
    // Noted before the target is moved away. Later an empty Ref alone could not tell a call made
    // without a target from one whose target was destroyed, and only the second is dropped.
    bool targeted = !target.Empty();
    m_calls.push_back({m_nextId++, std::move(target), targeted, std::move(label), std::move(call),
                       m_clock.Time + std::max(0.0f, delay), interval});
}

void Engine::CancelCalls(const Component& target) {
    // Marks without erasing, because RunDelayedCalls may be going through this list by index.
    for (auto& call : m_calls)
        if (call.targeted && call.target.Get() == &target) call.cancelled = true;
}

void Engine::CancelCalls(const Component& target, std::string_view operation) {
    for (auto& call : m_calls)
        if (call.targeted && call.target.Get() == &target && call.operation == operation) call.cancelled = true;
}

bool Engine::HasPendingCall(const Component& target, std::string_view operation) const {
    // A one-off call is marked cancelled before its work starts, so it no longer counts as pending
    // from inside itself; a repeating one still does.
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const DelayedCall& call) {
        return !call.cancelled && call.targeted && call.target.Get() == &target && call.operation == operation;
    });
}

void Engine::RunDelayedCalls() {
    // Due calls run in order of due time, then of scheduling; a repeating one keeps its interval in game time.
    // Calls that fall due while these run (a delay of 0) run in the next round of the same frame.
    std::vector<std::size_t> due;
    // The limit stops calls that keep rescheduling themselves with no delay from holding the frame
    // for good; what is still due waits for the next frame.
    for (int round = 0; round < 64; ++round) {
        due.clear();
        // Positions are collected rather than pointers, since a running call may add to m_calls
        // and move its storage.
        for (std::size_t i = 0; i < m_calls.size(); ++i)
            if (!m_calls[i].cancelled && m_calls[i].due <= m_clock.Time + 1e-9) due.push_back(i);
        if (due.empty()) break;
        std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
            return m_calls[a].due != m_calls[b].due ? m_calls[a].due < m_calls[b].due : m_calls[a].id < m_calls[b].id;
        });
        for (std::size_t index : due) {
            DelayedCall& call = m_calls[index];
            // An earlier call of this round may have cancelled this one.
            if (call.cancelled) continue;
            if (call.targeted && call.target.Empty()) {
                call.cancelled = true;
                continue;
            }
            // A one-off call is done with its work; a repeating one keeps it for the next time.
            std::function<void()> work;
            // The work is held in a local so that it survives m_calls growing while it runs;
            // `call` may dangle after that and is not used again.
            if (call.interval > 0) {
                work = call.call;
                // Counted from the old due time, not from the clock, so lateness does not add up:
                // a call due at 1.0 with interval 0.5 that runs at 1.01 is next due at 1.5. One
                // that is several intervals behind catches up once per round.
                call.due += call.interval;
            } else {
                work = std::move(call.call);
                call.cancelled = true;
            }
            try {
                work();
            } catch (...) {
                // The list may have grown while the call ran: find it again by position.
                auto fault = std::current_exception();
                Guard("delayed call " + m_calls[index].operation, [&] { std::rethrow_exception(fault); });
            }
        }
    }
    // Erasing waits until the rounds are over, because it shifts the positions they use.
    std::erase_if(m_calls, [](const DelayedCall& c) { return c.cancelled || (c.targeted && c.target.Empty()); });
}

SequenceId Engine::StartSequence(Component& owner, Sequence sequence) {
    auto running = std::make_unique<RunningSequence>();
    running->id = m_nextId++;
    running->owner = owner.SelfRef();
    running->handle = sequence.Release();
    // Ids start at 1, so 0 tells the caller that nothing was started.
    if (!running->handle) return 0;
    SequenceId id = running->id;
    m_sequences.push_back(std::move(running));
    // The reference stays good even if the sequence starts others and the vector grows, because
    // each entry is allocated on its own.
    Resume(*m_sequences.back());
    return id;
}

void Engine::Resume(RunningSequence& sequence) {
    if (!sequence.handle || sequence.stopRequested) return;
    // The flag keeps the sweeps from destroying a coroutine while it is executing, for example
    // when it stops itself.
    sequence.running = true;
    sequence.handle.resume();
    sequence.running = false;
    // A fault inside the coroutine is left in its promise; it is cleared here so that it is
    // reported only once.
    if (auto fault = sequence.handle.promise().fault) {
        sequence.handle.promise().fault = nullptr;
        Component* owner = sequence.owner.Get();
        Guard(std::string(owner ? owner->Type().name : "?") + " sequence", [&] { std::rethrow_exception(fault); });
    }
    if (sequence.handle.done()) {
        // A finished sequence is only marked; the next sweep destroys its handle.
        sequence.stopRequested = true;
        return;
    }
    ScheduleWake(sequence);
}

void Engine::ScheduleWake(RunningSequence& sequence) {
    auto& promise = sequence.handle.promise();
    switch (promise.wait) {
        case Sequence::WaitKind::GameTime:
            // Counted from the present clock: a wait of 2 s reached at time 10 is due at 12.
            sequence.due = m_clock.Time + promise.seconds;
            break;
        case Sequence::WaitKind::RealTime:
            sequence.due = m_clock.RealTime + promise.seconds;
            break;
        default:
            // Waits without a time need no due value; ResumeSequences takes them up on its next
            // pass.
            sequence.due = 0;
            break;
    }
}

void Engine::ResumeSequences() {
    // Only the sequences running at the start of this pass; new ones already ran to their first wait.
    std::size_t count = m_sequences.size();
    for (std::size_t i = 0; i < count; ++i) {
        RunningSequence& s = *m_sequences[i];
        if (s.stopRequested || !s.handle) continue;
        // The owner was destroyed while the sequence waited, so it ends without being resumed.
        if (s.owner.Empty()) {
            s.stopRequested = true;
            continue;
        }
        auto& promise = s.handle.promise();
        bool ready = false;
        switch (promise.wait) {
            case Sequence::WaitKind::GameTime:
                ready = m_clock.Time + 1e-9 >= s.due;
                break;
            case Sequence::WaitKind::RealTime:
                ready = m_clock.RealTime + 1e-9 >= s.due;
                break;
            default:
                ready = true;
                break;
        }
        if (ready) Resume(s);
    }
    std::erase_if(m_sequences, [](const std::unique_ptr<RunningSequence>& s) {
        if (!s->stopRequested || s->running) return false;
        if (s->handle) s->handle.destroy();
        return true;
    });
}

void Engine::StopSequence(SequenceId id) {
    for (auto& s : m_sequences)
        if (s->id == id) s->stopRequested = true;
    // Within a frame the list may be in use, so the sweep is left to the frame itself.
    if (!m_inFrame) DropDeadWork();
}

void Engine::StopAllSequences(const Component& owner) {
    // Sequences whose owner is already gone are marked along the way.
    for (auto& s : m_sequences)
        if (s->owner.Get() == &owner || s->owner.Empty()) s->stopRequested = true;
}

std::size_t Engine::RunningSequenceCount() const {
    // Stopped sequences may still be in the list until a sweep, so they are left out of the count.
    return static_cast<std::size_t>(
        std::count_if(m_sequences.begin(), m_sequences.end(), [](const auto& s) { return !s->stopRequested; }));
}

void Engine::DropDeadWork() {
    std::erase_if(m_calls, [](const DelayedCall& c) { return c.cancelled || (c.targeted && c.target.Empty()); });
    std::erase_if(m_sequences, [](const std::unique_ptr<RunningSequence>& s) {
        bool dead = s->stopRequested || s->owner.Empty();
        // One that is still executing is kept for a later sweep.
        if (!dead || s->running) return false;
        if (s->handle) s->handle.destroy();
        return true;
    });
}

void Engine::EndOfFrame() {
    // Objects marked for destruction go before a scene change, so they cannot be carried into the
    // new scene.
    m_scene->DestroyPending();
    if (m_pendingLoad) {
        std::string name = *m_pendingLoad;
        // Cleared before building, so that a load requested by the builder itself stays pending
        // for the next frame's end.
        m_pendingLoad.reset();
        BuildScene(name);
    }
    DropDeadWork();
}

}  // namespace carlot
