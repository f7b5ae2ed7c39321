#pragma once

#include <functional>
#include <string>

#include "desktop/InputMapper.h"
#include "desktop/KeyBindings.h"

namespace carlot {

class AudioMixer;
class Log;
class PreferencesStore;

// The keys the game keeps three of its own settings under, which the settings panel shows too: handed in by the
// entry point, since the window knows no key of the game's.
struct GameSettingKeys {
    std::string Guide;        ///< int: 1 (or none) shows the first-step guide, 0 hides it
    std::string ControlMode;  ///< int: the driving control mode, 0 touch buttons, 1 tilt, 2 wheel
    std::string SkipIntro;    ///< int: 1 starts at the main menu
};

// The player's settings for playing in the window, as the settings panel edits them and the store keeps them:
// under keys of ours ("desktop.mouse-sensitivity", "desktop.invert-y", "desktop.keys.walk-forward", "desktop.shadows"
// 0 off 1 low 2 high, "desktop.multisampling" 1, 2 or 4...) beside the game's, and three of the game's own, under
// the keys the game gives (GameSettingKeys): the first-step guide's switch, the driving control mode the main menu
// keeps, and the switch that starts at the main menu.
// Every value is kept within its range: a stored one out of range, or of the wrong kind, is replaced by the
// nearest good one (or the default) with a log line, and the game goes on.
struct DesktopSettings {
    static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5.0f;
    static constexpr float kMinUiScale = 0.75f, kMaxUiScale = 1.5f;
    static constexpr float kMinFieldOfView = 45, kMaxFieldOfView = 90;  ///< vertical degrees
    static constexpr float kDefaultFieldOfView = 60;                    ///< the one the city's cameras are made with
    static constexpr int kControlModes = 3;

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
    // The driving control mode of a touch screen, as stored (the main menu reads it the same way: a mode the
    // driving kit does not have marks no button). Never written by Save(): the game keeps it (ChooseControlMode).
    int ControlMode = 0;
    bool SkipIntro = false;  ///< the logo and the splash are left out at the start

    static DesktopSettings Load(const PreferencesStore& prefs, const GameSettingKeys& game, Log& log);
    // Writes every setting in one durable commit. The guide's and the intro's switches are written only when they
    // differ from the stored ones: the game and its console may change those keys too.
    void Save(PreferencesStore& prefs, const GameSettingKeys& game) const;
    static bool StoredGuide(const PreferencesStore& prefs, const GameSettingKeys& game);  ///< shown unless stored 0
    // Only a stored 1 skips, as the game reads it at the start.
    static bool StoredSkipIntro(const PreferencesStore& prefs, const GameSettingKeys& game);
    // What the game may have changed while the panel was shut: the master volume (the pause panel's slider sets it
    // too: one value), and the game's settings above. The panel shows these when it opens.
    void TakeGameSide(const PreferencesStore& prefs, const GameSettingKeys& game, const AudioMixer& mixer);

    // The control-mode button `mode` (0 to 2) carries the mark.
    bool ControlMarked(int mode) const { return ControlMode == mode; }
    // The player chose a control mode in the panel: a mode the driving kit has goes to the game through `choose`,
    // which keeps it at once, and the mark shows what the game kept; another is refused with a log line.
    void ChooseControlMode(int mode, const std::function<void(int)>& choose, const PreferencesStore& prefs,
                           const GameSettingKeys& game, Log& log);
    // Brings every value into its range (a value that is no number takes its default; a number of samples that is
    // no choice, the nearest choice below it).
    void Clamp();
    // The volumes, at once.
    void ApplyTo(AudioMixer& mixer) const;

    bool operator==(const DesktopSettings&) const = default;
};

}  // namespace carlot
