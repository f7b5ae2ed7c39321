#pragma once

#include <string>

#include "desktop/InputMapper.h"
#include "desktop/KeyBindings.h"

namespace carlot {

class AudioMixer;
class Log;
class PreferencesStore;

// The player's settings for playing in the window, as the settings panel edits them and the store keeps them:
// under keys of ours ("desktop.mouse-sensitivity", "desktop.invert-y", "desktop.keys.walk-forward", "desktop.shadows"
// 0 off 1 low 2 high, "desktop.multisampling" 1, 2 or 4...) beside the game's, and the first-step guide's switch under
// the game's own key "Guide" (1 shows it, 0 hides it). Every value is kept within its range: a stored one out of range,
// or of the wrong kind, is replaced by the nearest good one (or the default) with a log line, and the game goes on.
struct DesktopSettings {
    static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5.0f;
    static constexpr float kMinUiScale = 0.75f, kMaxUiScale = 1.5f;
    static constexpr float kMinFieldOfView = 45, kMaxFieldOfView = 90;  ///< vertical degrees
    static constexpr float kDefaultFieldOfView = 60;                    ///< the one the city's cameras are made with
    static constexpr const char* kGuideKey = "Guide";

    // The picture's quality: shadows, and the samples a pixel that smooth the edges of things.
    enum class ShadowQuality : int { Off = 0, Low = 1, High = 2 };
    static constexpr int kMultisamplingChoices[] = {1, 2, 4};

    float MasterVolume = 1;  ///< 0 to 1, each
    float MusicVolume = 1;
    float EffectsVolume = 1;
    LookSettings Look;
    KeyBindings Keys;
    float UiScale = 1;  ///< the HUD's size, times its size fitted to the window
    bool Fullscreen = false;
    bool Vsync = true;
    float FieldOfView = kDefaultFieldOfView;
    bool Guide = true;
    ShadowQuality Shadows = ShadowQuality::Low;
    int Multisampling = 1;  ///< samples a pixel: 1 (off), 2 or 4

    static DesktopSettings Load(const PreferencesStore& prefs, Log& log);
    // Writes every setting in one durable commit. The guide's switch is written only when it differs from the
    // stored one: the game may change that key itself.
    void Save(PreferencesStore& prefs) const;
    static bool StoredGuide(const PreferencesStore& prefs);  ///< shown unless "Guide" is stored as 0
    // Brings every value into its range (a value that is no number takes its default; a number of samples that is
    // no choice, the nearest choice below it).
    void Clamp();
    // The volumes, at once.
    void ApplyTo(AudioMixer& mixer) const;

    bool operator==(const DesktopSettings&) const = default;
};

}  // namespace carlot
