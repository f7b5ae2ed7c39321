#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameClock.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Sequence.h"
#include "platform/core/TimedEvents.h"

namespace carlot {

class PreferencesStore;

struct EngineOptions {
    std::uint64_t Seed = 1;
    std::optional<std::filesystem::path> DataDir;  ///< where the preferences live; none keeps them in memory
    bool QuietLog = false;
    // The window: the services' latencies and waits keep the wall clock. Otherwise (a headless run, a test) they
    // take the run's own clock, its frames' real time, so that a seed decides the run.
    bool WallClockServices = false;
};

using SceneBuilder = std::function<void(Scene&)>;

// The runtime: the loaded scene, the clocks, the frame loop and the run's services. One per run (tests build their
// own); static game operations reach it through Engine::Current().
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Scenes, registered by name and loaded whole. LoadScene takes effect at the end of the current frame.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    // Whether a load of `name` can be asked for. A scene that does not exist is refused here, before anything is
    // switched off or covered for the load: one log line and a notice for the player, and the game goes on.
    bool CanLoadScene(std::string_view name);
    void LoadScene(std::string_view name);     ///< refused as CanLoadScene says
    void LoadSceneNow(std::string_view name);  ///< at start-up, outside a frame
    Scene& ActiveScene() { return *m_scene; }
    bool HasPendingLoad() const { return m_pendingLoad.has_value(); }

    // One frame of `realSeconds`; game time advances by that times the time scale.
    void Frame(float realSeconds);
    // Frames of 1/60 s of real time until `realSeconds` have passed.
    void Advance(float realSeconds);
    void SetFocus(bool focused);
    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

    GameClock& Clock() { return m_clock; }
    Log& Logger() { return m_log; }
    Random& Rand() { return m_random; }
    PreferencesStore& Prefs() { return *m_prefs; }
    MainThreadDispatcher& Dispatcher() { return m_dispatcher; }
    // Whether the services keep the wall clock (the window) or the run's own clock (everything else).
    bool WallClockServices() const { return m_options.WallClockServices; }
    // On the run's own clock: events due at a real time of the run, handed out at the start of the frame that
    // reaches it, before the main-thread work.
    TimedEvents& RunClockEvents() { return m_timedEvents; }
    // Called at the start of each frame with the real time the frame has reached, before anything of it runs: a
    // service that must not let the run's clock pass one of its deadlines (a request to a real server) waits here.
    void AddFrameHold(std::function<void(double realTime)> hold);

    // A runtime service of the run (the physics world, the audio mixer...), made on first use with `T(Engine&)`
    // and kept until the engine ends. Services are made in the order of first use and ended in reverse.
    template <class T>
    T& Service() {
        auto it = m_services.find(std::type_index(typeid(T)));
        if (it != m_services.end()) return *static_cast<T*>(it->second.get());
        auto service = std::make_shared<T>(*this);
        T& ref = *service;
        m_services.emplace(std::type_index(typeid(T)), service);
        m_serviceOrder.push_back(service);
        return ref;
    }
    template <class T>
    T* FindService() {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Called once per fixed physics step, after the components' physics-step hooks (the physics world lives here).
    void AddPhysicsStepHandler(std::function<void(float)> handler);
    // Those handlers alone, once, without the components' hooks or anything else of a frame: the world's own step,
    // for benchmarks that weigh a frame against it.
    void StepPhysicsWorld();

    // Delayed calls by operation name (seconds of game time); interval <= 0 runs once.
    void CallLater(Component& target, std::string_view operation, float delay, float interval = 0);
    // A call of a function; it is dropped when `target` is given and destroyed first.
    void CallLater(Ref<Component> target, std::string label, std::function<void()> call, float delay,
                   float interval = 0);
    void CancelCalls(const Component& target);
    void CancelCalls(const Component& target, std::string_view operation);
    bool HasPendingCall(const Component& target, std::string_view operation) const;
    std::size_t PendingCallCount() const { return m_calls.size(); }

    // Timed sequences.
    SequenceId StartSequence(Component& owner, Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences(const Component& owner);
    std::size_t RunningSequenceCount() const;

    // Runs game code, turning a thrown fault into a log line naming what ran ("Probe.OnFrame failed: ...").
    void Guard(std::string_view what, const std::function<void()>& call);
    // The same for one hook of a component; the name is only put together when something fails.
    template <class F>
    void GuardHook(const Component& component, const char* hook, F&& call) {
        try {
            call();
        } catch (...) {
            ReportFault(component, hook, std::current_exception());
        }
    }

private:
    struct DelayedCall {
        std::uint64_t id;
        Ref<Component> target;
        bool targeted;
        std::string operation;
        std::function<void()> call;
        double due;
        float interval;
        bool cancelled = false;
    };
    struct RunningSequence {
        SequenceId id;
        Ref<Component> owner;
        Sequence::Handle handle;
        double due = 0;
        bool stopRequested = false;
        bool running = false;
    };

    void ReportFault(const Component& component, const char* hook, std::exception_ptr fault);
    void StepPhysics();
    void RunDelayedCalls();
    void ResumeSequences();
    void Resume(RunningSequence& sequence);
    void ScheduleWake(RunningSequence& sequence);
    void EndOfFrame();
    void BuildScene(const std::string& name);
    void DropDeadWork();

    EngineOptions m_options;
    GameClock m_clock;
    Log m_log;
    Random m_random;
    std::unique_ptr<PreferencesStore> m_prefs;
    MainThreadDispatcher m_dispatcher;
    TimedEvents m_timedEvents;
    std::vector<std::function<void(double)>> m_frameHolds;
    std::map<std::string, SceneBuilder, std::less<>> m_builders;
    std::unique_ptr<Scene> m_scene;
    std::optional<std::string> m_pendingLoad;
    std::vector<std::function<void(float)>> m_physicsHandlers;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_services;
    std::vector<std::shared_ptr<void>> m_serviceOrder;
    std::vector<DelayedCall> m_calls;
    std::vector<std::unique_ptr<RunningSequence>> m_sequences;
    std::uint64_t m_nextId = 1;
    bool m_quitRequested = false;
    bool m_inFrame = false;
};

}  // namespace carlot
