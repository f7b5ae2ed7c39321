#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace carlot {

// The device profile: which phones count as weak, by operating-system version and by their memory, graphics
// memory and battery, and which ad formats each kind of weakness leaves on. Plain records, read together from one
// JSON text, so they share this header. The value names of the enumerations are the texts the JSON uses.

enum class DeviceType : std::int32_t { Android = 0, Ios = 1 };

enum class AndroidOS : std::int32_t {
    Any = 0,
    Android_5_0 = 1,
    Android_5_1 = 2,
    Android_6_0 = 3,
    Android_7_0 = 4,
    Android_7_1 = 5,
    Android_8_0 = 6,
    Android_8_1 = 7,
    Android_9_0 = 8,
    Android_10 = 9,
    Android_11 = 10,
    Android_12 = 11,
};

enum class IOSOS : std::int32_t { Any = 0, IOS_11 = 1, IOS_12 = 2, IOS_13 = 3, IOS_14 = 4, IOS_15 = 5 };

// What one kind of weakness marks the phone as.
struct DeviceLowMemorySettings {
    bool lowEndDevice = false;
    bool limitAds = false;
};

// The thresholds of one profile entry; a marks object the text leaves out does nothing when its threshold is hit.
struct DeviceHardwareSettings {
    int threshold_SystemMemory = 2048;  ///< megabytes
    std::optional<DeviceLowMemorySettings> onLowMemorySettings;
    int threshold_GraphicsMemory = 512;  ///< megabytes
    std::optional<DeviceLowMemorySettings> onlowGraphicsMemorySettings;
    int threshold_BatteryLevel = 0;  ///< percent; 20 when the entry comes from the text without one
    std::optional<DeviceLowMemorySettings> onLowBatterySettings;
};

struct AndroidDevice {
    AndroidOS os = AndroidOS::Any;
    DeviceHardwareSettings deviceHardware;
};

struct IOSDevice {
    IOSOS os = IOSOS::Any;
    DeviceHardwareSettings deviceHardware;
};

// One preset of the eight ad-format switches, in the order the ad layer keeps them. A format the text leaves out
// stays allowed.
struct AdsControl {
    bool banner = true;
    bool adaptiveBanner = true;
    bool native = true;
    bool staticAd = true;
    bool interstitialAd = true;
    bool RewardedAd = true;
    bool RewardedInterstitialAd = true;
    bool appOpenAd = true;
};

struct DeviceSettings {
    DeviceType platform = DeviceType::Android;
    std::vector<AndroidDevice> androidSettings;
    std::vector<IOSDevice> iosSettings;
    std::optional<AdsControl> lowEndDeviceSettings;
    std::optional<AdsControl> limitadsettings;
    std::optional<AdsControl> lowMemorySettings;
};

}  // namespace carlot
