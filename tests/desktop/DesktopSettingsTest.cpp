#include <gtest/gtest.h>

#include <cmath>

#include "desktop/DesktopSettings.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

class Settings : public ::testing::Test {
protected:
    Settings() : prefs(PreferencesStore::InMemory(log)) { log.Quiet = true; }

    Log log;
    std::unique_ptr<PreferencesStore> prefs;
    const GameSettingKeys game{"Guide", "Controls", "SkipIntroScenes"};  ///< the game's, as it hands them in
};

TEST_F(Settings, EverySettingComesBackAsSaved) {
    DesktopSettings fresh = DesktopSettings::Load(*prefs, game, log);
    EXPECT_EQ(fresh, DesktopSettings());

    DesktopSettings s;
    s.MasterVolume = 0.5f;
    s.MusicVolume = 0.25f;
    s.EffectsVolume = 0;
    s.Look = {2.5f, true};
    ASSERT_EQ(s.Keys.Bind(PlayerAction::Run, 0, keys::kLeftCtrl), "");
    s.UiScale = 1.25f;
    s.Fullscreen = true;
    s.Vsync = false;
    s.FieldOfView = 75;
    s.Guide = false;
    s.Shadows = DesktopSettings::ShadowQuality::High;
    s.Multisampling = 4;
    s.Save(*prefs, game);
    EXPECT_EQ(DesktopSettings::Load(*prefs, game, log), s);
    EXPECT_EQ(prefs->GetInt("desktop.shadows", 0), 2);
    EXPECT_EQ(prefs->GetInt("desktop.multisampling", 0), 4);
    s.SkipIntro = true;
    s.Save(*prefs, game);
    EXPECT_EQ(DesktopSettings::Load(*prefs, game, log), s);
    EXPECT_EQ(prefs->GetInt("SkipIntroScenes", 0), 1);
    EXPECT_EQ(prefs->GetString("desktop.keys.run", ""), "Left Ctrl, Right Shift");
    EXPECT_EQ(prefs->GetInt("Guide", 1), 0);  // the game's own key for the first-step guide
    EXPECT_TRUE(log.TakeCaptured().empty());
}

// Players who set their mouse before the settings panel existed keep what they chose.
TEST_F(Settings, TheMouseKeysOfEarlierVersionsStillCount) {
    prefs->SetFloat("desktop.mouse-sensitivity", 2.5f);
    prefs->SetInt("desktop.invert-y", 1);
    DesktopSettings s = DesktopSettings::Load(*prefs, game, log);
    EXPECT_FLOAT_EQ(s.Look.MouseSensitivity, 2.5f);
    EXPECT_TRUE(s.Look.InvertY);
    s.Save(*prefs, game);
    EXPECT_FLOAT_EQ(prefs->GetFloat("desktop.mouse-sensitivity", 0), 2.5f);
    EXPECT_EQ(prefs->GetInt("desktop.invert-y", 0), 1);
}

// The guide's key is the game's as well: saving other settings never writes it back over what the game stored.
TEST_F(Settings, TheGuideIsWrittenOnlyWhenThePlayerChangedIt) {
    DesktopSettings s = DesktopSettings::Load(*prefs, game, log);
    s.Save(*prefs, game);
    EXPECT_FALSE(prefs->HasKey("Guide"));
    prefs->SetInt("Guide", 0);
    EXPECT_FALSE(DesktopSettings::StoredGuide(*prefs, game));
    s.Guide = false;
    s.MasterVolume = 0.3f;
    s.Save(*prefs, game);
    EXPECT_EQ(prefs->GetInt("Guide", 1), 0);
    s.Guide = true;
    s.Save(*prefs, game);
    EXPECT_EQ(prefs->GetInt("Guide", 0), 1);
}

TEST_F(Settings, BadStoredValuesFallBackWithAMessage) {
    const struct {
        const char* name;
        void (*store)(PreferencesStore&);
        bool (*holds)(const DesktopSettings&);
    } cases[] = {
        {"too fast", [](PreferencesStore& p) { p.SetFloat("desktop.mouse-sensitivity", 80); },
         [](const DesktopSettings& s) { return s.Look.MouseSensitivity == 5; }},
        {"not a number", [](PreferencesStore& p) { p.SetFloat("desktop.mouse-sensitivity", NAN); },
         [](const DesktopSettings& s) { return s.Look.MouseSensitivity == 1; }},
        {"sensitivity as text", [](PreferencesStore& p) { p.SetString("desktop.mouse-sensitivity", "fast"); },
         [](const DesktopSettings& s) { return s.Look.MouseSensitivity == 1; }},
        {"invert as text", [](PreferencesStore& p) { p.SetString("desktop.invert-y", "yes"); },
         [](const DesktopSettings& s) { return !s.Look.InvertY; }},
        {"UI far too large", [](PreferencesStore& p) { p.SetFloat("desktop.ui-scale", 3); },
         [](const DesktopSettings& s) { return s.UiScale == 1.5f; }},
        {"UI far too small", [](PreferencesStore& p) { p.SetFloat("desktop.ui-scale", 0.5f); },
         [](const DesktopSettings& s) { return s.UiScale == 0.75f; }},
        {"field of view too wide", [](PreferencesStore& p) { p.SetFloat("desktop.field-of-view", 170); },
         [](const DesktopSettings& s) { return s.FieldOfView == 90; }},
        {"volume above full", [](PreferencesStore& p) { p.SetFloat("desktop.music-volume", 4); },
         [](const DesktopSettings& s) { return s.MusicVolume == 1; }},
        {"shadows of no quality", [](PreferencesStore& p) { p.SetInt("desktop.shadows", 7); },
         [](const DesktopSettings& s) { return s.Shadows == DesktopSettings().Shadows; }},
        {"shadows as text", [](PreferencesStore& p) { p.SetString("desktop.shadows", "high"); },
         [](const DesktopSettings& s) { return s.Shadows == DesktopSettings().Shadows; }},
        {"three samples a pixel", [](PreferencesStore& p) { p.SetInt("desktop.multisampling", 3); },
         [](const DesktopSettings& s) { return s.Multisampling == DesktopSettings().Multisampling; }},
        {"a key the game does not know", [](PreferencesStore& p) { p.SetString("desktop.keys.run", "Hyper"); },
         [](const DesktopSettings& s) { return s.Keys == KeyBindings(); }},
        {"two controls on one key",
         [](PreferencesStore& p) {
             p.SetString("desktop.keys.run", "I");
             p.SetString("desktop.keys.walk-forward", "I");
         },
         [](const DesktopSettings& s) { return s.Keys == KeyBindings(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        caseLog.Quiet = true;
        auto store = PreferencesStore::InMemory(caseLog);
        c.store(*store);
        EXPECT_TRUE(c.holds(DesktopSettings::Load(*store, game, caseLog)));
        auto lines = caseLog.TakeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
    }
}

TEST_F(Settings, SwappedKeysAreReadBackWhole) {
    prefs->SetString("desktop.keys.run", "W");
    prefs->SetString("desktop.keys.walk-forward", "Left Shift");
    DesktopSettings s = DesktopSettings::Load(*prefs, game, log);
    EXPECT_EQ(s.Keys.Text(PlayerAction::Run), "W");
    EXPECT_EQ(s.Keys.Text(PlayerAction::WalkForward), "Left Shift");
    EXPECT_TRUE(log.TakeCaptured().empty());
}

TEST_F(Settings, ValuesStayInTheirRangesAndApplyToTheSound) {
    DesktopSettings s;
    s.UiScale = 9;
    s.FieldOfView = NAN;
    s.MasterVolume = -1;
    s.MusicVolume = 0.4f;
    s.Look.MouseSensitivity = 0;
    s.Shadows = static_cast<DesktopSettings::ShadowQuality>(5);
    s.Multisampling = 16;
    s.Save(*prefs, game);
    EXPECT_EQ(prefs->GetInt("desktop.shadows", 0), static_cast<int>(DesktopSettings().Shadows));
    EXPECT_EQ(prefs->GetInt("desktop.multisampling", 0), 4) << "the most there is";
    EXPECT_FLOAT_EQ(prefs->GetFloat("desktop.ui-scale", 0), 1.5f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("desktop.field-of-view", 0), 60);
    EXPECT_FLOAT_EQ(prefs->GetFloat("desktop.mouse-sensitivity", 0), 0.1f);
    s.Clamp();
    EXPECT_EQ(s.MasterVolume, 0);
    for (auto [asked, kept] : {std::pair{0, 1}, {1, 1}, {3, 2}, {-2, 1}}) {
        s.Multisampling = asked;
        s.Clamp();
        EXPECT_EQ(s.Multisampling, kept) << asked;
    }

    Engine engine(testing::QuietOptions());
    AudioMixer& mixer = engine.Service<AudioMixer>();
    s.ApplyTo(mixer);
    EXPECT_EQ(mixer.Volume(), 0);
    EXPECT_FLOAT_EQ(mixer.MusicVolume(), 0.4f);
    EXPECT_EQ(mixer.EffectsVolume(), 1);
}

}  // namespace
}  // namespace carlot
