#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GenericSingletonClass.h"
#include "tests/platform/QuietOptions.h"

namespace carlot::testing {

// A run-long facade, as the analytics one is.
class RunLongService : public GenericSingletonClass<RunLongService> {
    CARLOT_COMPONENT(RunLongService)
public:
    int Calls = 0;
};

CARLOT_REFLECT(RunLongService, FIELD(Calls));

namespace {

struct ServiceRun {
    ServiceRun() : engine(testing::QuietOptions()) {
        RunLongService::instance.Reset();
        engine.RegisterScene("A", [](Scene&) {});
        engine.RegisterScene("WithService", [](Scene& s) { s.Create("Placed").Add<RunLongService>(); });
    }
    int LiveServices() { return static_cast<int>(engine.ActiveScene().FindComponents<RunLongService>(true).size()); }
    Engine engine;
};

}  // namespace

TEST(GenericSingletonClass, MadeOnDemandAndKeptThroughSceneLoads) {
    ServiceRun run;
    run.engine.LoadSceneNow("A");
    RunLongService& made = RunLongService::Instance();
    EXPECT_EQ(made.Owner().Name, "RunLongService");
    EXPECT_EQ(&RunLongService::Instance(), &made);

    run.engine.LoadScene("A");
    run.engine.Frame(1.0f / 60);
    EXPECT_EQ(&RunLongService::Instance(), &made) << "the instance survives the load";
    EXPECT_EQ(run.LiveServices(), 1);
}

TEST(GenericSingletonClass, FindsTheOneTheSceneHolds) {
    ServiceRun run;
    run.engine.LoadSceneNow("WithService");
    RunLongService::instance.Reset();
    EXPECT_EQ(RunLongService::Instance().Owner().Name, "Placed");
    EXPECT_EQ(run.LiveServices(), 1);
}

TEST(GenericSingletonClass, ALaterCopyRemovesItselfAndTheFirstStays) {
    ServiceRun run;
    run.engine.LoadSceneNow("WithService");
    RunLongService& first = RunLongService::Instance();
    run.engine.LoadScene("WithService");
    run.engine.Frame(1.0f / 60);  // the new scene's copy is created and asks to go
    run.engine.Frame(1.0f / 60);
    EXPECT_EQ(&RunLongService::Instance(), &first);
    EXPECT_EQ(run.LiveServices(), 1);
}

}  // namespace carlot::testing
