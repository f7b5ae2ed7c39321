#include "desktop/DesktopSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/AmountText.h"
#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

namespace {
constexpr const char* kSensitivityKey = "desktop.mouse-sensitivity";
constexpr const char* kInvertKey = "desktop.invert-y";
}  // namespace

LookSettings DesktopSettings::Load(const PreferencesStore& prefs, Log& log) {
    LookSettings look;
    if (prefs.HasKey(kSensitivityKey)) {
        if (prefs.KindOf(kSensitivityKey) != PreferencesStore::Kind::Float) {
            log.Warning(std::string(kSensitivityKey) + " is not a number: using the default mouse sensitivity 1");
        } else {
            float stored = prefs.GetFloat(kSensitivityKey, 1);
            float good = std::isfinite(stored) ? std::clamp(stored, kMinSensitivity, kMaxSensitivity) : 1.0f;
            if (good != stored)
                log.Warning(std::string(kSensitivityKey) + " " + AmountText(stored) + " is outside " +
                            AmountText(kMinSensitivity) + " to " + AmountText(kMaxSensitivity) + ": using " +
                            AmountText(good));
            look.MouseSensitivity = good;
        }
    }
    if (prefs.HasKey(kInvertKey)) {
        if (prefs.KindOf(kInvertKey) != PreferencesStore::Kind::Int)
            log.Warning(std::string(kInvertKey) + " is not 0 or 1: the view is not inverted");
        else
            look.InvertY = prefs.GetInt(kInvertKey, 0) != 0;
    }
    return look;
}

void DesktopSettings::Save(PreferencesStore& prefs, const LookSettings& look) {
    PreferencesStore::Scope commit(prefs);
    prefs.SetFloat(kSensitivityKey, std::clamp(look.MouseSensitivity, kMinSensitivity, kMaxSensitivity));
    prefs.SetInt(kInvertKey, look.InvertY ? 1 : 0);
    prefs.Save();
}

}  // namespace carlot
