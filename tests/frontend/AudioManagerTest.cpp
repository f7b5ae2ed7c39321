#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

TEST(AudioManager, TheFirstManagerLivesOnThroughEveryLoad) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    AudioManager* first = AudioManager::Instance.Get();
    ASSERT_TRUE(first);
    for (int load = 0; load < 2; ++load) {
        play.Reload();
        play.engine.Frame(1.0f / 60);  // the new scene's own manager has stepped aside by now
        EXPECT_EQ(AudioManager::Instance.Get(), first);
        // The search takes in inactive objects too, so a second manager that was merely switched
        // off would be counted.
        EXPECT_EQ(play.ActiveScene().FindComponents<AudioManager>(true).size(), 1u);
    }
    EXPECT_TRUE(first->MusicSource->IsPlaying());
    EXPECT_EQ(first->MusicSource->Clip.Name, "city");
}

TEST(AudioManager, MusicAlwaysStartsFromTheTop) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    AudioManager& audio = play.Audio();
    play.engine.Advance(3);
    // Shows the music was well under way; otherwise the near-zero time after the restart would
    // prove nothing.
    EXPECT_GT(audio.MusicSource->Time(), 2.5);
    audio.PlayGamePlayAudio();
    EXPECT_LT(audio.MusicSource->Time(), 0.1);
    // A restart must replace the playing voice, not add a second one.
    EXPECT_EQ(Voices(play.engine, "city"), 1);
}

TEST(AudioManager, TheRaceCountDownPlaysOverSilenceAndTheRaceMusicStaysOn) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    AudioManager& audio = play.Audio();
    audio.StopMusic();
    audio.PlayRaceCountDown();
    EXPECT_FALSE(audio.MusicSource->IsPlaying());
    EXPECT_EQ(Voices(play.engine, "countdown"), 1);
    audio.PlayRaceModeAudio();
    play.engine.Advance(60);
    EXPECT_TRUE(audio.MusicSource->IsPlaying()) << "the race music loops until another music is asked for";
    EXPECT_EQ(audio.MusicSource->Clip.Name, "race");
    audio.PlayMainMenuAudio();
    // Asking for the menu music must end the looping race voice.
    EXPECT_EQ(Voices(play.engine, "race"), 0);
    EXPECT_EQ(Voices(play.engine, "menu"), 1);

    // The player's music volume turns down the music and leaves the effects alone.
    play.engine.Service<AudioMixer>().SetMusicVolume(0.25f);
    audio.PlayRaceCountDown();
    // With the music volume at 0.25, the menu voice has a quarter of its source's own volume,
    // while every other voice keeps a gain of 1.
    for (const auto& voice : play.engine.Service<AudioMixer>().Voices())
        EXPECT_FLOAT_EQ(voice.Gain, voice.Clip.Name == "menu" ? 0.25f * audio.MusicSource->Volume : 1)
            << voice.Clip.Name;
}

TEST(AudioManager, QuickClicksOverlap) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    play.Audio().PlayButtonClick();
    play.Audio().PlayButtonClick();
    EXPECT_EQ(Voices(play.engine, "click"), 2);
    EXPECT_TRUE(play.Audio().MusicSource->IsPlaying()) << "an effect never interrupts the music";
}

}  // namespace carlot::testing
