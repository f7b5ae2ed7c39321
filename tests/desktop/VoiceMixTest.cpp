/*
 * Checks the mixing of playing sounds into stereo output. SetVoices hands over the full list of
 * voices that should sound, with a listener volume, and Mix then writes interleaved left and right
 * samples and moves each voice on. Voices that finish, or that are dropped from the list and have
 * faded, leave the count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "desktop/VoiceMix.h"

namespace carlot {
namespace {

std::shared_ptr<const std::vector<float>> Constant(float value, std::size_t samples) {
    return std::make_shared<const std::vector<float>>(samples, value);
}

// A rate of 1000 makes the 10 ms ramps exactly 10 samples.
constexpr int kRate = 1000;

TEST(VoiceMix, OneShotsOverlapTheMusicUnderTheListenersVolume) {
    VoiceMix mix(kRate);
    // Each voice gives its id, samples, whether it loops, its volume and how many seconds in it
    // already is.
    mix.SetVoices({{1, Constant(0.25f, 1000), true, 1.0f, 0},
                   {2, Constant(0.5f, 5), false, 1.0f, 0},
                   {3, Constant(0.5f, 5), false, 0.5f, 0}},
                  0.5f);
    float out[2 * 8];
    mix.Mix(out, 8);
    EXPECT_FLOAT_EQ(out[0], (0.25f + 0.5f + 0.25f) * 0.5f);
    EXPECT_FLOAT_EQ(out[1], out[0]);
    EXPECT_FLOAT_EQ(out[2 * 6], 0.25f * 0.5f);  // both clicks are over; the music goes on
    EXPECT_EQ(mix.VoiceCount(), 1u);
}

TEST(VoiceMix, NeverLeavesTheRangeAndLoopsWithoutEnding) {
    VoiceMix mix(kRate);
    // The two voices add up to 1.8, which must be held to 1. The three-sample loop wraps many
    // times in 50 frames, and the other voice still has 50 samples left.
    mix.SetVoices({{1, Constant(0.9f, 3), true, 1, 0}, {2, Constant(0.9f, 100), false, 1, 0}}, 1);
    std::vector<float> out(2 * 50);
    mix.Mix(out.data(), 50);
    for (float v : out) EXPECT_LE(v, 1.0f);
    EXPECT_EQ(mix.VoiceCount(), 2u);
}

TEST(VoiceMix, AStoppedVoiceFadesOutInsteadOfClicking) {
    VoiceMix mix(kRate);
    mix.SetVoices({{7, Constant(1.0f, 1000), true, 1, 0}}, 1);
    float out[2 * 4];
    mix.Mix(out, 4);
    // Leaving voice 7 out of the list stops it; its ramp spans 10 frames, so frame 0 is still loud
    // and frame 15 is silent.
    mix.SetVoices({}, 1);
    std::vector<float> tail(2 * 20);
    mix.Mix(tail.data(), 20);
    EXPECT_GT(tail[0], 0.8f);
    EXPECT_LT(tail[0], 1.0f);
    EXPECT_EQ(tail[2 * 15], 0.0f);
    EXPECT_EQ(mix.VoiceCount(), 0u);
}

TEST(VoiceMix, AVoiceHeardLateStartsWhereTheGameIs) {
    VoiceMix mix(kRate);
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100;
    auto clip = std::make_shared<const std::vector<float>>(ramp);
    // At this rate 0.05 seconds is sample 50 and 0.5 seconds is sample 500, past the clip's 100.
    mix.SetVoices({{1, clip, false, 1, 0.05}, {2, clip, false, 1, 0.5}}, 1);  // the second is already over
    EXPECT_EQ(mix.VoiceCount(), 1u);
    std::vector<float> out(2 * 30);
    mix.Mix(out.data(), 30);
    EXPECT_NEAR(out[2 * 20], 0.70f, 1e-6);  // 20 samples on from 50, after the fade-in
}

}  // namespace
}  // namespace carlot
