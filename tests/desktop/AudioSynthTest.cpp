/*
 * Checks the generated sounds by measuring their samples: each role must give a clip that can be
 * heard and stays within full scale, the countdown must beep at the right moments, and clip names
 * must lead to the right role.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/AudioSynth.h"

namespace carlot {
namespace {

TEST(AudioSynth, EveryClipIsAudibleAndNeverClips) {
    AudioSynth synth(22050);
    for (const char* role : {"menu", "city", "race", "countdown", "click"}) {
        SCOPED_TRACE(role);
        auto clip = synth.ForRole(role);
        ASSERT_FALSE(clip.empty());
        float peak = 0;
        double energy = 0;
        for (float v : clip) {
            // std::max would keep the old peak when given NaN, so the peak check alone would miss
            // it.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f);
        // The root mean square covers the whole clip, so one loud sample in silence does not pass.
        EXPECT_GT(std::sqrt(energy / clip.size()), 0.01);
    }
    EXPECT_TRUE(synth.ForRole("kazoo").empty());
}

TEST(AudioSynth, CountDownBeepsASecondApart) {
    AudioSynth synth(8000);
    auto clip = synth.CountDownBeeps();
    // Two neighbouring samples are read, 400 and 401 for 0.05 s, because a wave may cross zero at
    // one.
    auto loudAt = [&](double seconds) {
        return std::abs(clip[static_cast<std::size_t>(seconds * 8000)]) > 0.01f ||
               std::abs(clip[static_cast<std::size_t>(seconds * 8000) + 1]) > 0.01f;
    };
    for (double beep : {0.05, 1.05, 2.05, 3.05}) EXPECT_TRUE(loudAt(beep)) << beep;
    for (double gap : {0.5, 1.5, 2.5}) EXPECT_FALSE(loudAt(gap)) << gap;
}

}  // namespace
}  // namespace carlot

namespace carlot {
namespace {

TEST(AudioSynth, ClipNamesFindTheirSounds) {
    const struct {
        const char* name;
        const char* role;
    } cases[] = {
        {"MainMenuClip", "menu"},       {"menu-theme", "menu"},       {"GamePlayClip", "city"},
        {"city-theme", "city"},         {"RaceModeClip", "race"},     {"RaceCountDown", "countdown"},
        {"CountDownClip", "countdown"}, {"ButtonClickClip", "click"}, {"horn", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioSynth::RoleForClipName(c.name), c.role);
    }
}

}  // namespace
}  // namespace carlot
