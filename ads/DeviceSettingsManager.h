#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ads/DeviceSettings.h"
#include "platform/core/Reflection.h"

namespace carlot {

class DeviceInfo;

// On weak machines the ad layer shows fewer formats. The ad controller hands this manager the device-settings text
// once, when it starts the ads: the entry for the running system is picked, the machine's memory, graphics memory
// and battery are weighed against that entry's thresholds, and every threshold hit switches the ad formats to a
// preset. The low-memory warning later applies one more preset. Presets only ever switch formats; nothing restores
// them during the run.
class DeviceSettingsManager : public Component {
    CARLOT_COMPONENT(DeviceSettingsManager)
public:
    // The profile held: the built-in one (no entries, so no machine counts as weak) until a text replaces it.
    DeviceSettings deviceSettings;
    std::optional<AndroidDevice> currentAndroidDevice;  ///< the entry last weighed, if any
    std::optional<IOSDevice> currentIosDevice;          ///< the entry last weighed, if any

    // The text from the ad controller: a text that cannot be used leaves the profile as it was, with one log line.
    void GetJson(std::string deviceSettingsJson);
    void CheckDevice();
    void SetAdsControl(const std::optional<DeviceLowMemorySettings>& lowmemorySettings);
    void ApplyLowMemorySettings();

    // The version names looked for in the system's description: "" for Any.
    static std::string GetAndroidOSName(const AndroidDevice& androidDevice);
    static std::string GetIOSOSName(const IOSDevice& iosDevice);

    // For whoever writes profiles: a profile as text, in the log; a text read and named without weighing anything.
    void SaveJson(const DeviceSettings& settings);
    void GetJsonText(std::string deviceSettingsJson);

    // The text form. Parse gives none, and says why in `problem`, when the text is not JSON, or names a platform
    // or a version that does not exist, or holds a member of the wrong kind.
    static std::optional<DeviceSettings> Parse(std::string_view text, std::string& problem);
    static std::string ToJson(const DeviceSettings& settings);
    // Sets the eight per-format switches of the ad layer, in their order.
    static void ApplyPreset(const AdsControl& preset);

    // The value names the text uses.
    static const char* DeviceTypeName(DeviceType platform);
    static const char* AndroidOSName(AndroidOS os);
    static const char* IOSOSName(IOSOS os);

private:
    std::optional<DeviceSettings> ParseLogged(std::string_view text);
    // Weighs one entry's thresholds; tells whether any was hit. On iOS the memory thresholds are strict.
    bool CheckThresholds(const std::string& name, const DeviceHardwareSettings& hw, bool below);
    void ReportDeviceStatus(const std::string& status);
    DeviceInfo& Device();
};

}  // namespace carlot
