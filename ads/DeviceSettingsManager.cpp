#include "ads/DeviceSettingsManager.h"

#include <array>
#include <utility>

#include "ads/AdConstants.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/services/DeviceInfo.h"
#include "platform/store/Json.h"

namespace carlot {

CARLOT_REFLECT(DeviceSettingsManager, OP(GetJson), OP(CheckDevice), OP(ApplyLowMemorySettings), OP(GetJsonText));

namespace {

// These texts are the JSON spelling, used for both reading and writing. They differ from the names
// GetAndroidOSName looks for in the system's description: the same version is "Android_10" here
// and "Android OS 10" there. A version added to the enumeration needs a row here, a larger array
// size and a case in that switch.
constexpr std::array<std::pair<AndroidOS, const char*>, 12> kAndroidNames = {{
    {AndroidOS::Any, "Any"},
    {AndroidOS::Android_5_0, "Android_5_0"},
    {AndroidOS::Android_5_1, "Android_5_1"},
    {AndroidOS::Android_6_0, "Android_6_0"},
    {AndroidOS::Android_7_0, "Android_7_0"},
    {AndroidOS::Android_7_1, "Android_7_1"},
    {AndroidOS::Android_8_0, "Android_8_0"},
    {AndroidOS::Android_8_1, "Android_8_1"},
    {AndroidOS::Android_9_0, "Android_9_0"},
    {AndroidOS::Android_10, "Android_10"},
    {AndroidOS::Android_11, "Android_11"},
    {AndroidOS::Android_12, "Android_12"},
}};

constexpr std::array<std::pair<IOSOS, const char*>, 6> kIosNames = {{
    {IOSOS::Any, "Any"},
    {IOSOS::IOS_11, "IOS_11"},
    {IOSOS::IOS_12, "IOS_12"},
    {IOSOS::IOS_13, "IOS_13"},
    {IOSOS::IOS_14, "IOS_14"},
    {IOSOS::IOS_15, "IOS_15"},
}};

// The match is exact and case-sensitive: "Android_10" is found, "android_10" gives none. The
// caller decides what an unknown name means.
template <class Enum, std::size_t N>
std::optional<Enum> ByName(const std::array<std::pair<Enum, const char*>, N>& names, std::string_view name) {
    for (const auto& [value, text] : names)
        if (name == text) return value;
    return std::nullopt;
}

// The reverse of ByName. A value without a row gives an empty text rather than a null pointer, so
// the callers can join the result to a string unchecked.
template <class Enum, std::size_t N>
const char* NameOf(const std::array<std::pair<Enum, const char*>, N>& names, Enum value) {
    for (const auto& [v, text] : names)
        if (v == value) return text;
    return "";
}

// An absent or null object gives none, while an empty object gives marks that are both false. The
// two act differently later: SetAdsControl ignores none, but marks that are both false clear
// isLowEndDevice and limitAds.
std::optional<DeviceLowMemorySettings> ReadMarks(const JsonValue& value) {
    if (!value.Exists() || value.IsNull() || !value.Expect(JsonValue::Kind::Object)) return std::nullopt;
    DeviceLowMemorySettings marks;
    marks.lowEndDevice = value["lowEndDevice"].Bool(false);
    marks.limitAds = value["limitAds"].Bool(false);
    return marks;
}

// None leaves the ad switches alone when the preset's turn comes. An empty object is a real preset
// with all eight formats allowed, so applying it switches every format back on.
std::optional<AdsControl> ReadPreset(const JsonValue& value) {
    if (!value.Exists() || value.IsNull() || !value.Expect(JsonValue::Kind::Object)) return std::nullopt;
    AdsControl preset;
    preset.banner = value["banner"].Bool(true);
    preset.adaptiveBanner = value["adaptiveBanner"].Bool(true);
    preset.native = value["native"].Bool(true);
    preset.staticAd = value["staticAd"].Bool(true);
    preset.interstitialAd = value["interstitialAd"].Bool(true);
    preset.RewardedAd = value["RewardedAd"].Bool(true);
    preset.RewardedInterstitialAd = value["RewardedInterstitialAd"].Bool(true);
    preset.appOpenAd = value["appOpenAd"].Bool(true);
    return preset;
}

// A device object: its version by name, its hardware thresholds, and the battery threshold of the device object
// in place of the hardware object's own.
template <class Device, class Enum, std::size_t N>
std::vector<Device> ReadDevices(const JsonValue& list, const std::array<std::pair<Enum, const char*>, N>& names,
                                std::string_view versions) {
    // An absent or null list is an empty one, so a profile may describe a single platform and
    // leave the other out.
    std::vector<Device> devices;
    if (!list.Exists() || list.IsNull() || !list.Expect(JsonValue::Kind::List)) return devices;
    for (const JsonValue& element : list.Elements()) {
        Device device;
        if (!element.Expect(JsonValue::Kind::Object)) continue;
        const JsonValue os = element["os"];
        if (const auto text = os.RequireText()) {
            // An unknown version leaves the entry at Any, but that entry never comes into use: the
            // problem noted here makes Parse turn down the whole text.
            if (const auto value = ByName(names, *text))
                device.os = *value;
            else
                os.Problem(Quoted(*text) + " is no " + std::string(versions) + " version name");
        }
        const JsonValue hw = element["deviceHardware"];
        // Without a hardware object the entry keeps the defaults of the record, 2048 and 512
        // megabytes with no marks, which are the same numbers used below for a single missing
        // threshold.
        if (hw.Exists() && !hw.IsNull() && hw.Expect(JsonValue::Kind::Object)) {
            device.deviceHardware.threshold_SystemMemory = hw["threshold_SystemMemory"].Int(2048);
            device.deviceHardware.onLowMemorySettings = ReadMarks(hw["onLowMemorySettings"]);
            device.deviceHardware.threshold_GraphicsMemory = hw["threshold_GraphicsMemory"].Int(512);
            device.deviceHardware.onlowGraphicsMemorySettings = ReadMarks(hw["onlowGraphicsMemorySettings"]);
            device.deviceHardware.onLowBatterySettings = ReadMarks(hw["onLowBatterySettings"]);
        }
        // Read outside the block above, so an entry without a hardware object also gets its 20
        // percent. The record's own default of 0 is left only in entries that never came from a
        // text.
        device.deviceHardware.threshold_BatteryLevel = element["threshold_BatteryLevel"].Int(20);
        devices.push_back(std::move(device));
    }
    return devices;
}

// Absent marks write no key at all, so ReadMarks finds nothing and gives none again. Writing them
// as false would turn "leave the flags" into "clear the flags".
void WriteMarks(JsonWriter& out, std::string_view key, const std::optional<DeviceLowMemorySettings>& marks) {
    if (!marks) return;
    out.Key(key).BeginObject();
    out.Key("lowEndDevice").Bool(marks->lowEndDevice);
    out.Key("limitAds").Bool(marks->limitAds);
    out.EndObject();
}

// Like WriteMarks, this leaves an absent preset out, because writing one with default values would
// come back as a preset that allows every format.
void WritePreset(JsonWriter& out, std::string_view key, const std::optional<AdsControl>& preset) {
    if (!preset) return;
    out.Key(key).BeginObject();
    out.Key("banner").Bool(preset->banner);
    out.Key("adaptiveBanner").Bool(preset->adaptiveBanner);
    out.Key("native").Bool(preset->native);
    out.Key("staticAd").Bool(preset->staticAd);
    out.Key("interstitialAd").Bool(preset->interstitialAd);
    out.Key("RewardedAd").Bool(preset->RewardedAd);
    out.Key("RewardedInterstitialAd").Bool(preset->RewardedInterstitialAd);
    out.Key("appOpenAd").Bool(preset->appOpenAd);
    out.EndObject();
}

// The caller passes the function that names a version, since the Android and iOS entries differ
// only in the type of their version.
template <class Device>
void WriteDevices(JsonWriter& out, std::string_view key, const std::vector<Device>& devices, auto nameOf) {
    out.Key(key).BeginList();
    for (const Device& device : devices) {
        const DeviceHardwareSettings& hw = device.deviceHardware;
        out.BeginObject();
        out.Key("os").Text(nameOf(device.os));
        out.Key("deviceHardware").BeginObject();
        out.Key("threshold_SystemMemory").Int(hw.threshold_SystemMemory);
        WriteMarks(out, "onLowMemorySettings", hw.onLowMemorySettings);
        out.Key("threshold_GraphicsMemory").Int(hw.threshold_GraphicsMemory);
        WriteMarks(out, "onlowGraphicsMemorySettings", hw.onlowGraphicsMemorySettings);
        out.Key("threshold_BatteryLevel").Int(hw.threshold_BatteryLevel);
        WriteMarks(out, "onLowBatterySettings", hw.onLowBatterySettings);
        out.EndObject();
        // The battery threshold is written at both levels with one value. ReadDevices takes the
        // one of the device object, so this line is the one that carries the value through a round
        // trip.
        out.Key("threshold_BatteryLevel").Int(hw.threshold_BatteryLevel);
        out.EndObject();
    }
    out.EndList();
}

}  // namespace

// Parsing replaces the whole profile, or nothing of it: a half-read profile could switch formats off on a machine
// the text never meant.
void DeviceSettingsManager::GetJson(std::string deviceSettingsJson) {
    if (auto parsed = ParseLogged(deviceSettingsJson)) deviceSettings = std::move(*parsed);
    // The check runs even when the text was turned down; it then weighs the machine against the
    // profile held before.
    CheckDevice();
}

// Every entry is weighed, in list order; the entries for Any serve a machine whose own entry hit nothing.
void DeviceSettingsManager::CheckDevice() {
    bool hit = false;
    if (deviceSettings.platform == DeviceType::Android) {
        const std::string description = Device().OperatingSystem();
        for (const AndroidDevice& entry : deviceSettings.androidSettings) {
            const std::string name = GetAndroidOSName(entry);
            // The empty name has to be tested on its own: searching any description for an empty
            // text succeeds at position 0, so every Any entry would otherwise match in this first
            // pass.
            if (name.empty() || description.find(name) == std::string::npos) continue;
            Logger().Info("========== " + name + " Detected =============");
            // A copy of the entry is kept, so it stays valid when a later text replaces the lists.
            // It is not reset when no entry matches, and ApplyLowMemorySettings names this version
            // in its report.
            currentAndroidDevice = entry;
            // The call stands before the "or" on purpose. With the operands swapped, an earlier
            // hit would short-circuit the call, and later matching entries would not be weighed.
            hit = CheckThresholds(name, entry.deviceHardware, false) || hit;
        }
        // A hit ends the check here, not a mere match. A machine whose own entry passed all its
        // thresholds still goes on to the Any entries.
        if (hit || deviceSettings.androidSettings.empty()) return;
        for (const AndroidDevice& entry : deviceSettings.androidSettings) {
            if (entry.os != AndroidOS::Any) continue;
            currentAndroidDevice = entry;
            CheckThresholds(AndroidOSName(AndroidOS::Any), entry.deviceHardware, false);
        }
    } else if (deviceSettings.platform == DeviceType::Ios) {
        const std::string description = Device().OperatingSystem();
        for (const IOSDevice& entry : deviceSettings.iosSettings) {
            const std::string name = GetIOSOSName(entry);
            // An Any entry has no name and is weighed here already, its detection line naming nothing.
            if (entry.os != IOSOS::Any && (name.empty() || description.find(name) == std::string::npos)) continue;
            Logger().Info("========== " + name + " Detected =============");
            currentIosDevice = entry;
            // The same operand order as for Android: the weighing must run whatever earlier
            // entries gave.
            hit = CheckThresholds(name, entry.deviceHardware, true) || hit;
        }
        if (hit || deviceSettings.iosSettings.empty()) return;
        for (const IOSDevice& entry : deviceSettings.iosSettings) {
            if (entry.os != IOSOS::Any) continue;
            currentIosDevice = entry;
            CheckThresholds(IOSOSName(IOSOS::Any), entry.deviceHardware, true);
        }
    }
}

// Both marks are taken as they stand, so a later threshold with neither mark clears them again; the presets it
// does not apply keep what earlier ones set. With both marks the limit preset comes last and wins.
void DeviceSettingsManager::SetAdsControl(const std::optional<DeviceLowMemorySettings>& lowmemorySettings) {
    // A threshold hit without marks changes neither flags nor presets, yet CheckThresholds still
    // counts it as a hit.
    if (!lowmemorySettings) return;
    AdConstants::isLowEndDevice = lowmemorySettings->lowEndDevice;
    AdConstants::limitAds = lowmemorySettings->limitAds;
    // The flags are set even when the profile has no preset for them; only the format switches
    // depend on the preset being there.
    if (lowmemorySettings->lowEndDevice && deviceSettings.lowEndDeviceSettings)
        ApplyPreset(*deviceSettings.lowEndDeviceSettings);
    if (AdConstants::limitAds && deviceSettings.limitadsettings) ApplyPreset(*deviceSettings.limitadsettings);
}

// The window lightens its picture as the formats are cut down, preset or not.
void DeviceSettingsManager::ApplyLowMemorySettings() {
    Device().MarkShortOfMemory();
    if (!deviceSettings.lowMemorySettings) return;
    // This preset overwrites whatever the thresholds chose earlier, including formats they had
    // switched off, if it allows them.
    ApplyPreset(*deviceSettings.lowMemorySettings);
    // The current Android entry is set only by CheckDevice, so nothing is reported before a check,
    // on iOS, or when no entry was weighed.
    if (currentAndroidDevice)
        ReportDeviceStatus(std::string("LOW_MEMORY_OS_") + AndroidOSName(currentAndroidDevice->os));
}

// CheckDevice looks for these texts anywhere in the description, so a name also covers its later
// parts: "Android OS 10" is found in a description holding "Android OS 10.1". The wording must
// stay as the system gives it, or the entry silently stops matching.
std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& androidDevice) {
    switch (androidDevice.os) {
        case AndroidOS::Android_5_0:
            return "Android OS 5.0";
        case AndroidOS::Android_5_1:
            return "Android OS 5.1";
        case AndroidOS::Android_6_0:
            return "Android OS 6.0";
        case AndroidOS::Android_7_0:
            return "Android OS 7.0";
        case AndroidOS::Android_7_1:
            return "Android OS 7.1";
        case AndroidOS::Android_8_0:
            return "Android OS 8.0";
        case AndroidOS::Android_8_1:
            return "Android OS 8.1";
        case AndroidOS::Android_9_0:
            return "Android OS 9.0";
        case AndroidOS::Android_10:
            return "Android OS 10";
        case AndroidOS::Android_11:
            return "Android OS 11";
        case AndroidOS::Android_12:
            return "Android OS 12";
        default:
            return "";
    }
}

// The names hold the major version only, so "iPhone OS 14" matches 14.0 and 14.8 alike. Any gives
// an empty text, which CheckDevice lets through on this platform.
std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& iosDevice) {
    switch (iosDevice.os) {
        case IOSOS::IOS_11:
            return "iPhone OS 11";
        case IOSOS::IOS_12:
            return "iPhone OS 12";
        case IOSOS::IOS_13:
            return "iPhone OS 13";
        case IOSOS::IOS_14:
            return "iPhone OS 14";
        case IOSOS::IOS_15:
            return "iPhone OS 15";
        default:
            return "";
    }
}

// The text goes to the log and nowhere else; the profile held by the manager is neither read nor
// changed.
void DeviceSettingsManager::SaveJson(const DeviceSettings& settings) {
    Logger().Info("Json String: " + ToJson(settings) + "\n ============= Json Ends here ==============");
}

// A usable text replaces the held profile, but the switches stay as they are until CheckDevice
// runs. After a failed text the line logged below names the platform of the profile still held.
void DeviceSettingsManager::GetJsonText(std::string deviceSettingsJson) {
    if (auto parsed = ParseLogged(deviceSettingsJson)) deviceSettings = std::move(*parsed);
    Logger().Info(std::string("Device settings are: ") + DeviceTypeName(deviceSettings.platform));
}

// Reading carries on past a bad member, with the problems gathered in the document, and the
// verdict falls at the end. The settings built along the way are thrown away if even one problem
// was noted.
std::optional<DeviceSettings> DeviceSettingsManager::Parse(std::string_view text, std::string& problem) {
    problem.clear();
    // Blank text is caught before the JSON reader, so the log says that it is empty instead of
    // giving a syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        problem = "the text is empty";
        return std::nullopt;
    }
    JsonDocument document = JsonDocument::Parse(text, "the device settings");
    if (!document.Ok()) {
        problem = "the text is " + document.Error();
        return std::nullopt;
    }
    const JsonValue root = document.Root();
    DeviceSettings settings;
    // When the root is not an object the members are skipped, and the result rests on the check of
    // the gathered problems below.
    if (root.Expect(JsonValue::Kind::Object)) {
        const JsonValue platform = root["platform"];
        if (const auto name = platform.RequireText()) {
            if (*name == "Android")
                settings.platform = DeviceType::Android;
            else if (*name == "Ios")
                settings.platform = DeviceType::Ios;
            else
                platform.Problem(Quoted(*name) + " is neither \"Android\" nor \"Ios\"");
        }
        settings.androidSettings = ReadDevices<AndroidDevice>(root["androidSettings"], kAndroidNames, "Android");
        settings.iosSettings = ReadDevices<IOSDevice>(root["iosSettings"], kIosNames, "iOS");
        settings.lowEndDeviceSettings = ReadPreset(root["lowEndDeviceSettings"]);
        settings.limitadsettings = ReadPreset(root["limitadsettings"]);
        settings.lowMemorySettings = ReadPreset(root["lowMemorySettings"]);
    }
    if (!document.Problems().empty()) {
        // Only the first problem is handed on, so a text with several mistakes shows them one at a
        // time as each is put right.
        problem = document.Problems().front();
        return std::nullopt;
    }
    return settings;
}

std::string DeviceSettingsManager::ToJson(const DeviceSettings& settings) {
    JsonWriter out;
    out.BeginObject();
    out.Key("platform").Text(DeviceTypeName(settings.platform));
    WriteDevices(out, "androidSettings", settings.androidSettings, [](AndroidOS os) { return AndroidOSName(os); });
    WriteDevices(out, "iosSettings", settings.iosSettings, [](IOSOS os) { return IOSOSName(os); });
    WritePreset(out, "lowEndDeviceSettings", settings.lowEndDeviceSettings);
    WritePreset(out, "limitadsettings", settings.limitadsettings);
    WritePreset(out, "lowMemorySettings", settings.lowMemorySettings);
    out.EndObject();
    return out.Take();
}

// All eight switches are written each time, so presets replace one another and do not add up. If
// one preset turns banners off and the next leaves banner at true, banners are on again.
void DeviceSettingsManager::ApplyPreset(const AdsControl& preset) {
    AdConstants::showBannerAd = preset.banner;
    AdConstants::showAdaptiveBannerAd = preset.adaptiveBanner;
    AdConstants::showNativeBannerAd = preset.native;
    AdConstants::showStaticAd = preset.staticAd;
    AdConstants::showInterstitialAd = preset.interstitialAd;
    AdConstants::showRewardedAd = preset.RewardedAd;
    AdConstants::showRewardedInterstitialAd = preset.RewardedInterstitialAd;
    AdConstants::showAppOpenAd = preset.appOpenAd;
}

const char* DeviceSettingsManager::DeviceTypeName(DeviceType platform) {
    switch (platform) {
        case DeviceType::Android:
            return "Android";
        case DeviceType::Ios:
            return "Ios";
    }
    // Reached only by a number outside the enumeration. With no default case above, a compiler can
    // warn when a new platform is left out of the switch.
    return "";
}

const char* DeviceSettingsManager::AndroidOSName(AndroidOS os) {
    return NameOf(kAndroidNames, os);
}

const char* DeviceSettingsManager::IOSOSName(IOSOS os) {
    return NameOf(kIosNames, os);
}

// Both entry points for text go through here, so a failure is logged once, with its reason, and
// the caller only has to test for a value.
std::optional<DeviceSettings> DeviceSettingsManager::ParseLogged(std::string_view text) {
    std::string problem;
    auto parsed = Parse(text, problem);
    if (!parsed)
        Logger().Error("The device settings cannot be used (" + problem +
                       "): the ad formats stay as the settings held before allow them");
    return parsed;
}

// On Android a threshold is hit at its value; on iOS only below it. The battery is low at or below its threshold
// everywhere. A machine that does not say its charge (-1: a desktop without a battery) is not taken for one running
// low, as a driver that does not say its graphics memory is not taken for a weak one: else a profile's "Any" entry
// would switch the full-screen ads off on every such machine.
bool DeviceSettingsManager::CheckThresholds(const std::string& name, const DeviceHardwareSettings& hw, bool below) {
    DeviceInfo& device = Device();
    bool hit = false;
    const int memory = device.SystemMemorySize();
    if (below ? memory < hw.threshold_SystemMemory : memory <= hw.threshold_SystemMemory) {
        Logger().Info("========== " + name + " Has low Ram than threshold =============");
        ReportDeviceStatus("LOW_RAM_OS_" + name + "_RAM_" + std::to_string(memory));
        SetAdsControl(hw.onLowMemorySettings);
        hit = true;
    }
    // A driver that does not say its memory is not taken for a weak one.
    if (const std::optional<int> graphics = device.GraphicsMemorySize()) {
        if (below ? *graphics < hw.threshold_GraphicsMemory : *graphics <= hw.threshold_GraphicsMemory) {
            Logger().Info("========== " + name + " Has low Graphics than threshold =============");
            SetAdsControl(hw.onlowGraphicsMemorySettings);
            ReportDeviceStatus("LOW_GRAPHICS_OS_" + name + "_GRAPHICS_MEMORY_" + std::to_string(*graphics));
            hit = true;
        }
    }
    const float battery = device.BatteryLevel();
    if (battery >= 0 && battery <= static_cast<float>(hw.threshold_BatteryLevel) / 100.0f) {
        Logger().Info("========== " + name + " Has low Battery than threshold =============");
        ReportDeviceStatus("LOW_BATTERY_OS_" + name + "_BATTERY_" + AmountText(battery));
        SetAdsControl(hw.onLowBatterySettings);
        hit = true;
    }
    return hit;
}

// The analytics reporter takes these statuses and sends nothing; they stay in the verbose log for whoever tunes the
// profile.
void DeviceSettingsManager::ReportDeviceStatus(const std::string& status) {
    Logger().Debug(status);
}

DeviceInfo& DeviceSettingsManager::Device() {
    return GetEngine().Service<DeviceInfo>();
}

}  // namespace carlot
