#pragma once

#include "desktop/InputMapper.h"

namespace carlot {

class Log;
class PreferencesStore;

// The window's own settings, kept in the preferences store under keys of ours ("desktop.mouse-sensitivity",
// "desktop.invert-y") beside the game's.
class DesktopSettings {
public:
    static constexpr float kMinSensitivity = 0.1f;
    static constexpr float kMaxSensitivity = 5.0f;

    // A stored value out of range or of the wrong kind is replaced by the nearest good one, with a log line.
    static LookSettings Load(const PreferencesStore& prefs, Log& log);
    static void Save(PreferencesStore& prefs, const LookSettings& look);
};

}  // namespace carlot
