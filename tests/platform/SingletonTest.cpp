/*
 * Checks two rules for keeping one instance across scene loads: the first component registered
 * stays, or the newest takes over. Loading the same scene twice creates a second copy of both, and
 * static handles show which copy won.
 */
#include <gtest/gtest.h>

#include "platform/core/Singleton.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

// Two managers with the two registration rules that differ: the first kept for the whole run, or the newest.
class KeptFirst : public testing::Probe {
    CARLOT_COMPONENT(KeptFirst)
public:
    static Ref<KeptFirst> Instance;
    // Runs for the second copy too, which finds the handle taken and is marked for destruction.
    void OnCreated() override { singleton::KeepFirstDestroyLater(Instance, *this); }
};
Ref<KeptFirst> KeptFirst::Instance;

class Newest : public testing::Probe {
    CARLOT_COMPONENT(Newest)
public:
    static Ref<Newest> Instance;
    void OnCreated() override { singleton::NewestReplaces(Instance, *this); }
};
Ref<Newest> Newest::Instance;

CARLOT_REFLECT(KeptFirst, FIELD(Ticks));
CARLOT_REFLECT(Newest, FIELD(Ticks));

TEST(Singletons, KeepTheFirstAcrossLoadsOrLetTheNewestReplace) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("S", [](Scene& s) {
        s.Create("Audio").Add<KeptFirst>();
        s.Create("Analytics").Add<Newest>();
    });
    engine.LoadSceneNow("S");
    KeptFirst* first = KeptFirst::Instance.Get();
    Newest* firstNewest = Newest::Instance.Get();
    ASSERT_NE(first, nullptr);
    first->Ticks = 9;

    engine.LoadScene("S");
    engine.Frame(1 / 60.f);  // the load
    engine.Frame(1 / 60.f);  // the second copy's destruction
    EXPECT_EQ(KeptFirst::Instance.Get(), first);
    EXPECT_EQ(first->Ticks, 9);
    EXPECT_EQ(engine.ActiveScene().FindComponents<KeptFirst>().size(), 1u);
    ASSERT_NE(Newest::Instance.Get(), nullptr);
    // The old pointer is compared, not followed, since its object went with the first scene.
    EXPECT_NE(Newest::Instance.Get(), firstNewest);
}

}  // namespace
}  // namespace carlot
