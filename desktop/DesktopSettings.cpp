#include "desktop/DesktopSettings.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/AudioMixer.h"
#include "platform/core/AmountText.h"
#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {

constexpr const char* kSensitivityKey = "desktop.mouse-sensitivity";
constexpr const char* kInvertKey = "desktop.invert-y";
constexpr const char* kMasterKey = "desktop.volume";
constexpr const char* kMusicKey = "desktop.music-volume";
constexpr const char* kEffectsKey = "desktop.effects-volume";
constexpr const char* kUiScaleKey = "desktop.ui-scale";
constexpr const char* kFullscreenKey = "desktop.fullscreen";
constexpr const char* kVsyncKey = "desktop.vsync";
constexpr const char* kFieldOfViewKey = "desktop.field-of-view";
constexpr const char* kShadowsKey = "desktop.shadows";
constexpr const char* kMultisamplingKey = "desktop.multisampling";

std::string KeysKey(PlayerAction action) {
    return "desktop.keys." + std::string(KeyBindings::StoreName(action));
}

// NaN must be caught before the clamp, whose comparisons would let it through; an infinity takes
// the fallback too, not the nearer end. With 0.1 to 5, a 9 gives 5 and NaN gives the fallback.
float Within(float value, float min, float max, float fallback) {
    return std::isfinite(value) ? std::clamp(value, min, max) : fallback;
}

// A stored number, brought into [min, max]; `value` keeps its default when there is none or it is no number.
void LoadFloat(const PreferencesStore& prefs, Log& log, const std::string& key, float min, float max, float& value) {
    if (!prefs.HasKey(key)) return;
    if (prefs.KindOf(key) != PreferencesStore::Kind::Float) {
        log.Warning(key + " is not a number: using the default " + AmountText(value));
        return;
    }
    float stored = prefs.GetFloat(key, value);
    float good = Within(stored, min, max, value);
    if (good != stored)
        log.Warning(key + " " + AmountText(stored) + " is outside " + AmountText(min) + " to " + AmountText(max) +
                    ": using " + AmountText(good));
    value = good;
}

void LoadSwitch(const PreferencesStore& prefs, Log& log, const std::string& key, bool& value) {
    if (!prefs.HasKey(key)) return;
    if (prefs.KindOf(key) != PreferencesStore::Kind::Int) {
        log.Warning(key + " is not 0 or 1: using " + (value ? "1" : "0"));
        return;
    }
    value = prefs.GetInt(key, value ? 1 : 0) != 0;
}

// A stored whole number that must be one of `choices`; `value` keeps its default otherwise.
void LoadChoice(const PreferencesStore& prefs, Log& log, const char* key, std::span<const int> choices,
                std::string_view meaning, int& value) {
    if (!prefs.HasKey(key)) return;
    const bool whole = prefs.KindOf(key) == PreferencesStore::Kind::Int;
    const int stored = whole ? prefs.GetInt(key, value) : value;
    if (whole && std::find(choices.begin(), choices.end(), stored) != choices.end()) {
        value = stored;
        return;
    }
    const std::string what = whole ? " " + std::to_string(stored) + " is not " + std::string(meaning)
                                   : " is not a whole number (it must be " + std::string(meaning) + ")";
    log.Warning(key + what + ": using " + std::to_string(value));
}

// The largest choice not above `samples`, or the first when all are above it: 3 gives 2, 8 gives
// 4, 0 gives 1. This relies on the choices being in ascending order.
int MultisamplingWithin(int samples) {
    int kept = DesktopSettings::kMultisamplingChoices[0];
    for (int choice : DesktopSettings::kMultisamplingChoices)
        if (choice <= samples) kept = choice;
    return kept;
}

// Reads the keys into a fresh set of defaults and hands it over when the whole fits together, so
// `bindings` never holds part of a rejected set. An action with a missing or unreadable entry
// keeps its default keys, and these take part in the clash check too.
void LoadKeys(const PreferencesStore& prefs, Log& log, KeyBindings& bindings) {
    KeyBindings stored;
    bool any = false;
    for (int i = 0; i < kPlayerActionCount; ++i) {
        auto action = static_cast<PlayerAction>(i);
        const std::string key = KeysKey(action);
        if (!prefs.HasKey(key)) continue;
        KeyBindings::Keys keys{};
        std::string text = prefs.GetString(key, "");
        if (prefs.KindOf(key) != PreferencesStore::Kind::Text || !KeyBindings::KeysFromText(text, keys)) {
            log.Warning(key + " \"" + text + "\" is not a list of keys the game knows: " +
                        std::string(KeyBindings::Label(action)) + " keeps " + stored.Text(action));
            continue;
        }
        // Placed one by one, then checked as a whole: the player may have swapped two actions' keys.
        stored.SetUnchecked(action, keys);
        any = true;
    }
    if (!any) return;
    // One clash drops all the stored keys, not just the two that collide. An action stored with a
    // key that another still has by default is enough.
    if (std::string clash = stored.FirstClash(); !clash.empty()) {
        log.Warning("The saved keys do not fit together (" + clash + "): using the default keys");
        return;
    }
    bindings = stored;
}

// A key the game reads as a whole number, where another kind reads as the default: the panel reads it the same way.
void WarnUnlessInt(const PreferencesStore& prefs, Log& log, const std::string& key, std::string_view instead) {
    if (prefs.HasKey(key) && prefs.KindOf(key) != PreferencesStore::Kind::Int)
        log.Warning(key + " is not a whole number: the game takes it as " + std::string(instead));
}

}  // namespace

DesktopSettings DesktopSettings::Load(const PreferencesStore& prefs, const GameSettingKeys& game, Log& log) {
    DesktopSettings s;
    LoadFloat(prefs, log, kMasterKey, 0, 1, s.MasterVolume);
    LoadFloat(prefs, log, kMusicKey, 0, 1, s.MusicVolume);
    LoadFloat(prefs, log, kEffectsKey, 0, 1, s.EffectsVolume);
    LoadFloat(prefs, log, kSensitivityKey, kMinSensitivity, kMaxSensitivity, s.Look.MouseSensitivity);
    LoadSwitch(prefs, log, kInvertKey, s.Look.InvertY);
    LoadKeys(prefs, log, s.Keys);
    LoadFloat(prefs, log, kUiScaleKey, kMinUiScale, kMaxUiScale, s.UiScale);
    LoadSwitch(prefs, log, kFullscreenKey, s.Fullscreen);
    LoadSwitch(prefs, log, kVsyncKey, s.Vsync);
    LoadFloat(prefs, log, kFieldOfViewKey, kMinFieldOfView, kMaxFieldOfView, s.FieldOfView);
    LoadSwitch(prefs, log, game.Guide, s.Guide);
    constexpr int kShadowChoices[] = {0, 1, 2};
    int shadows = static_cast<int>(s.Shadows);
    LoadChoice(prefs, log, kShadowsKey, kShadowChoices, "0 (off), 1 (low) or 2 (high)", shadows);
    s.Shadows = static_cast<ShadowQuality>(shadows);
    LoadChoice(prefs, log, kMultisamplingKey, kMultisamplingChoices, "1 (off), 2 or 4", s.Multisampling);
    WarnUnlessInt(prefs, log, game.ControlMode, "0, touch buttons");
    s.ControlMode = prefs.GetInt(game.ControlMode, 0);
    WarnUnlessInt(prefs, log, game.SkipIntro, "0, the logo and the splash first");
    s.SkipIntro = StoredSkipIntro(prefs, game);
    return s;
}

void DesktopSettings::Save(PreferencesStore& prefs, const GameSettingKeys& game) const {
    DesktopSettings s = *this;
    s.Clamp();
    PreferencesStore::Scope commit(prefs);
    prefs.SetFloat(kMasterKey, s.MasterVolume);
    prefs.SetFloat(kMusicKey, s.MusicVolume);
    prefs.SetFloat(kEffectsKey, s.EffectsVolume);
    prefs.SetFloat(kSensitivityKey, s.Look.MouseSensitivity);
    prefs.SetInt(kInvertKey, s.Look.InvertY ? 1 : 0);
    for (int i = 0; i < kPlayerActionCount; ++i) {
        auto action = static_cast<PlayerAction>(i);
        prefs.SetString(KeysKey(action), s.Keys.Text(action));
    }
    prefs.SetFloat(kUiScaleKey, s.UiScale);
    prefs.SetInt(kFullscreenKey, s.Fullscreen ? 1 : 0);
    prefs.SetInt(kVsyncKey, s.Vsync ? 1 : 0);
    prefs.SetFloat(kFieldOfViewKey, s.FieldOfView);
    prefs.SetInt(kShadowsKey, static_cast<int>(s.Shadows));
    prefs.SetInt(kMultisamplingKey, s.Multisampling);
    if (s.Guide != StoredGuide(prefs, game)) prefs.SetInt(game.Guide, s.Guide ? 1 : 0);
    if (s.SkipIntro != StoredSkipIntro(prefs, game)) prefs.SetInt(game.SkipIntro, s.SkipIntro ? 1 : 0);
    prefs.Flush();
}

bool DesktopSettings::StoredGuide(const PreferencesStore& prefs, const GameSettingKeys& game) {
    return prefs.GetInt(game.Guide, 1) != 0;
}

bool DesktopSettings::StoredSkipIntro(const PreferencesStore& prefs, const GameSettingKeys& game) {
    return prefs.GetInt(game.SkipIntro, 0) == 1;
}

void DesktopSettings::TakeGameSide(const PreferencesStore& prefs, const GameSettingKeys& game,
                                   const AudioMixer& mixer) {
    MasterVolume = mixer.Volume();
    Guide = StoredGuide(prefs, game);
    ControlMode = prefs.GetInt(game.ControlMode, 0);
    SkipIntro = StoredSkipIntro(prefs, game);
}

void DesktopSettings::ChooseControlMode(int mode, const std::function<void(int)>& choose, const PreferencesStore& prefs,
                                        const GameSettingKeys& game, Log& log) {
    if (mode < 0 || mode >= kControlModes) {
        log.Warning("there is no control mode " + std::to_string(mode) + " (0 touch buttons, 1 tilt, 2 steering " +
                    "wheel): the mode stays " + std::to_string(ControlMode));
        return;
    }
    if (choose) choose(mode);
    ControlMode = prefs.GetInt(game.ControlMode, 0);
}

// The members are public and can be set to anything, so Save() relies on this before it writes.
// Switches, keys and the control mode are not touched. A volume of 1.2 becomes 1, and NaN becomes
// the default.
void DesktopSettings::Clamp() {
    const DesktopSettings defaults;
    MasterVolume = Within(MasterVolume, 0, 1, defaults.MasterVolume);
    MusicVolume = Within(MusicVolume, 0, 1, defaults.MusicVolume);
    EffectsVolume = Within(EffectsVolume, 0, 1, defaults.EffectsVolume);
    Look.MouseSensitivity =
        Within(Look.MouseSensitivity, kMinSensitivity, kMaxSensitivity, defaults.Look.MouseSensitivity);
    UiScale = Within(UiScale, kMinUiScale, kMaxUiScale, defaults.UiScale);
    FieldOfView = Within(FieldOfView, kMinFieldOfView, kMaxFieldOfView, defaults.FieldOfView);
    // An enum with a fixed int type can hold a number that names no member, such as 7 from a cast.
    if (Shadows != ShadowQuality::Off && Shadows != ShadowQuality::Low && Shadows != ShadowQuality::High)
        Shadows = defaults.Shadows;
    Multisampling = MultisamplingWithin(Multisampling);
}

void DesktopSettings::ApplyTo(AudioMixer& mixer) const {
    mixer.SetVolume(MasterVolume);
    mixer.SetMusicVolume(MusicVolume);
    mixer.SetEffectsVolume(EffectsVolume);
}

}  // namespace carlot
