#include <gtest/gtest.h>

#include "platform/visuals/TimelinePlayer.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::Frames;
using testing::QuietOptions;

// What the play start-up does on its first frame: switch the intro on and carry on once it has run its length.
class IntroStarter : public Component {
    CARLOT_COMPONENT(IntroStarter)
public:
    Ref<TimelinePlayer> Intro;
    bool SetUp = false;

    void OnFirstFrame() override {
        Intro->Owner().SetActive(true);
        // The call is found by name, so SetAtStart has to be registered as an operation below.
        CallLater("SetAtStart", Intro->Duration);
    }
    void SetAtStart() { SetUp = true; }
};

}  // namespace

CARLOT_REFLECT(IntroStarter, FIELD(Intro), OP(SetAtStart));

namespace {

class IntroCutScene : public ::testing::Test {
protected:
    IntroCutScene() : engine(QuietOptions()) {
        engine.RegisterScene("GamePlay", [this](Scene& s) {
            auto& intro = s.Create("IntroCutScene");
            intro.SetActive(false);
            timeline = intro.Add<TimelinePlayer>().SelfAs<TimelinePlayer>();
            timeline->Duration = 2;
            manager = s.Create("GameManager").Add<IntroStarter>().SelfAs<IntroStarter>();
            manager->Intro = timeline;
            // Read when the builder runs, so Load sets the flag before loading.
            manager->SetEnabled(withStartUp);
        });
    }
    void Load(bool startUp) {
        withStartUp = startUp;
        engine.LoadSceneNow("GamePlay");
        EXPECT_FALSE(timeline->IsPlaying()) << "switched off in the scene";
        Frames(engine, 1);
    }

    Engine engine;
    bool withStartUp = false;
    Ref<TimelinePlayer> timeline;
    Ref<IntroStarter> manager;
};

TEST_F(IntroCutScene, PlaysForItsDurationInGameTimeOnceSwitchedOn) {
    Load(true);
    EXPECT_TRUE(timeline->IsPlaying());
    EXPECT_EQ(timeline->Time(), 0) << "the frame it was switched on in does not count";

    Frames(engine, 60);
    EXPECT_NEAR(timeline->Time(), 1, 1e-4);
    engine.Clock().TimeScale = 0;
    Frames(engine, 300);
    EXPECT_NEAR(timeline->Time(), 1, 1e-4) << "a paused game holds the cut-scene";
    EXPECT_TRUE(timeline->IsPlaying());
    engine.Clock().TimeScale = 1;

    for (int frame = 0; frame < 60; ++frame) {
        Frames(engine, 1);
        // The timeline's end and the delayed call must fall in the same frame, wherever rounding
        // puts it within these 60.
        ASSERT_EQ(timeline->IsPlaying(), !manager->SetUp) << "the call after the duration ends it, frame " << frame;
    }
    EXPECT_EQ(timeline->Time(), 2);
    EXPECT_TRUE(manager->SetUp);
}

TEST_F(IntroCutScene, SwitchingItOffStopsItAndOnAgainStartsItOver) {
    Load(false);
    timeline->Owner().SetActive(true);
    Frames(engine, 90);
    timeline->Owner().SetActive(false);
    EXPECT_FALSE(timeline->IsPlaying());
    Frames(engine, 60);
    // 90 frames are 1.5 s; the 60 frames while switched off add nothing, and the time is not reset
    // until it is switched on again.
    EXPECT_NEAR(timeline->Time(), 1.5, 1e-4);

    timeline->Owner().SetActive(true);
    EXPECT_EQ(timeline->Time(), 0);
    Frames(engine, 30);
    EXPECT_NEAR(timeline->Time(), 0.5, 1e-4);
    EXPECT_TRUE(timeline->IsPlaying());
}

}  // namespace
}  // namespace carlot
