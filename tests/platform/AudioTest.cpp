/*
 * Plays clips through a music source and an effects source and checks what the mixer holds
 * afterwards. The fixture builds an engine whose Home scene puts both sources under one "Audio"
 * object. Tests start or stop clips, advance time with Frames, then read the mixer's voices, the
 * sources' own state, the event texts or the captured log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::QuietOptions;
using Texts = std::vector<std::string>;
// At 60 frames a second, Frames(15) lasts 0.25 s, the length of kClick, so expected times can be
// counted in frames.
constexpr float kFrame = 1 / 60.0f;

const AudioClip kMenu{"menu-theme", 60};
const AudioClip kGamePlay{"city-theme", 90};
const AudioClip kClick{"click", 0.25f};

// The audio manager's object: a music source and an effects source, kept through scene loads.
class Audio : public ::testing::Test {
protected:
    // LoadSceneNow runs the Home builder, which fills music and sfx, so both are set before a test
    // body starts.
    Audio() : engine(QuietOptions()), mixer(engine.Service<AudioMixer>()) {
        engine.RegisterScene("Home", [this](Scene& s) {
            auto& manager = s.Create("Audio");
            manager.SurviveLoads();
            music = s.Create("Music", &manager).Add<AudioSource>().SelfAs<AudioSource>();
            music->Loop = true;
            sfx = s.Create("SFX", &manager).Add<AudioSource>().SelfAs<AudioSource>();
        });
        engine.RegisterScene("GamePlay", [](Scene& s) { s.Create("City"); });
        engine.LoadSceneNow("Home");
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Counts voices started by PlayOneShot; a clip started with Play is a voice too but is left
    // out.
    std::size_t OneShots() {
        std::size_t n = 0;
        for (const auto& v : mixer.Voices()) n += v.OneShot;
        return n;
    }

    // Must be declared before mixer, whose reference is taken from this engine in the initialiser
    // list.
    Engine engine;
    AudioMixer& mixer;
    Ref<AudioSource> music, sfx;
};

TEST_F(Audio, MusicReplacesItselfAndKeepsPlayingThroughPausesAndLoads) {
    music->Play(kMenu);
    Frames(60);
    music->Play(kGamePlay);
    EXPECT_EQ(mixer.Voices().size(), 1u);
    EXPECT_EQ(music->Clip, kGamePlay);
    Frames(30);
    music->Play(kGamePlay);  // the same music again starts from the top
    EXPECT_EQ(music->Time(), 0);

    engine.Clock().TimeScale = 0;
    Frames(120);
    // The repeated Play went back to 0, and 120 frames of 1/60 s make 2 s although TimeScale is 0.
    EXPECT_NEAR(music->Time(), 2, 1e-4) << "music plays in real time";
    engine.Clock().TimeScale = 1;
    engine.LoadScene("GamePlay");
    Frames(1);
    EXPECT_TRUE(music->IsPlaying()) << "the manager survives the load and its music goes on";

    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    // Replacing the menu theme writes no "stop" line, and neither the pause nor the scene load
    // adds one.
    EXPECT_EQ(mixer.TakeEventTexts(), (Texts{"play menu-theme on /Audio/Music", "play city-theme on /Audio/Music",
                                             "play city-theme on /Audio/Music", "stop city-theme on /Audio/Music"}));
}

TEST_F(Audio, OneShotsOverlapEachOtherAndTheMusicThenEnd) {
    music->Play(kMenu);
    sfx->PlayOneShot(kClick);
    // The first click is 6 frames old when the other two start, which is what makes them end at
    // different times.
    Frames(6);
    sfx->PlayOneShot(kClick);
    sfx->PlayOneShot(kClick, 0.5f);
    EXPECT_EQ(OneShots(), 3u);
    EXPECT_EQ(mixer.Voices().back().Gain, 0.5f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(sfx->IsPlaying()) << "one-shots are not the source's clip";

    // Now the first click has had 6 + 9 = 15 frames, 0.25 s, and is over; the later two have had 9
    // and need the 6 below.
    Frames(9);  // the first click is a quarter second long
    EXPECT_EQ(OneShots(), 2u);
    Frames(6);
    EXPECT_EQ(OneShots(), 0u);
    EXPECT_TRUE(music->IsPlaying());

    sfx->PlayOneShot(kClick);
    // Stop ends the one-shots of its own source as well as its clip, and leaves the other source
    // alone.
    sfx->Stop();
    EXPECT_EQ(OneShots(), 0u);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(Audio, AClipThatDoesNotLoopEndsAndOneLoopingWrapsAround) {
    sfx->Play(kClick);
    music->Play(AudioClip{"race-theme", 1});
    Frames(15);
    EXPECT_FALSE(sfx->IsPlaying());
    Frames(75);
    EXPECT_TRUE(music->IsPlaying());
    // 15 + 75 = 90 frames are 1.5 s, so the looping one-second clip is half a second into its
    // second round.
    EXPECT_NEAR(music->Time(), 0.5, 1e-4);
}

TEST_F(Audio, ASourceThatIsOffOrGoneIsSilent) {
    music->Play(kMenu);
    sfx->PlayOneShot(kClick);
    // Empties the captured log so that the two lines counted below come from the two refused Play
    // calls.
    engine.Logger().TakeCaptured();
    music->Owner().SetActive(false);
    EXPECT_FALSE(music->IsPlaying());
    music->Play(kMenu);
    EXPECT_FALSE(music->IsPlaying());
    AudioClip none;
    sfx->Play(none);
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text,
              "audio source /Audio/Music is switched off and cannot play menu-theme; switch it on first");
    EXPECT_EQ(lines[1].text, "audio source /Audio/SFX was asked to play but has no clip; nothing plays");

    // Destroying the parent takes both sources with it. The single frame after it is far shorter
    // than the click, so the voices cannot have vanished by running out.
    engine.ActiveScene().Destroy(*engine.ActiveScene().FindByPath("/Audio"));
    Frames(1);
    EXPECT_TRUE(mixer.Voices().empty());
}

TEST_F(Audio, TheListenerVolumeStaysBetweenZeroAndOne) {
    EXPECT_EQ(mixer.Volume(), 1) << "every run starts at full volume";
    const struct {
        // The cases share one mixer and run in order: 2 is cut to 1, and the value that is not a
        // number then leaves that 1 in place.
        float set, expected;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        mixer.SetVolume(c.set);
        EXPECT_EQ(mixer.Volume(), c.expected);
    }
    ASSERT_EQ(engine.Logger().TakeCaptured().size(), 1u) << "only the value that is not a number is reported";
}

TEST_F(Audio, MusicAndEffectsEachPlayAtTheirOwnVolume) {
    // Puts this source under the music volume; sfx keeps the default and follows the effects
    // volume.
    music->IsMusic = true;
    music->Volume = 0.8f;
    music->Play(kMenu);
    sfx->PlayOneShot(kClick, 0.5f);
    mixer.SetMusicVolume(0.5f);
    mixer.SetEffectsVolume(0.25f);
    mixer.SetVolume(0.9f);  // the master comes on top, in the sound card's mix
    auto voices = mixer.Voices();
    ASSERT_EQ(voices.size(), 2u);
    // Both volumes were changed after the clips started, so voices already playing follow them:
    // 0.8 * 0.5 = 0.4 and 0.5 * 0.25 = 0.125, without the master's 0.9.
    EXPECT_FLOAT_EQ(voices[0].Gain, 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(voices[1].Gain, 0.5f * 0.25f);

    // Infinity is refused and the earlier 0.5 stays, while -1 is a number and is raised to 0.
    mixer.SetMusicVolume(std::numeric_limits<float>::infinity());
    mixer.SetEffectsVolume(-1);
    EXPECT_EQ(mixer.MusicVolume(), 0.5f);
    EXPECT_EQ(mixer.EffectsVolume(), 0);
}

TEST_F(Audio, ScenesWirePlayAndStopByName) {
    // Play called by name is given no clip here, so the source's own Clip has to be set first.
    music->Clip = kMenu;
    EXPECT_EQ(CallOperation(*music, "Play"), "");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(CallOperation(*music, "Stop"), "");
    EXPECT_FALSE(music->IsPlaying());
}

}  // namespace
}  // namespace carlot
