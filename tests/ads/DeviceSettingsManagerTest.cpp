#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/DeviceSettingsManager.h"
#include "platform/core/Engine.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/MemoryPressure.h"
#include "platform/store/Json.h"
#include "tests/ads/AdLayerWorld.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

namespace {

using Switches = std::array<bool, 8>;

// The order here is the order of the Switches constants below and of the members in kPresets. A
// switch moved in one place must move in the others, or the comparisons pair the wrong formats.
Switches Current() {
    return {AdConstants::showBannerAd,
            AdConstants::showAdaptiveBannerAd,
            AdConstants::showNativeBannerAd,
            AdConstants::showStaticAd,
            AdConstants::showInterstitialAd,
            AdConstants::showRewardedAd,
            AdConstants::showRewardedInterstitialAd,
            AdConstants::showAppOpenAd};
}

// The presets of the profiles below, each telling itself apart from the others.
constexpr Switches kAllOn = {true, true, true, true, true, true, true, true};
// This and the two after it repeat the presets of kPresets value by value and must change with
// them. kAllOn has no preset there: it is what the reset leaves when no preset has been applied.
constexpr Switches kLowEnd = {true, false, false, false, false, false, false, false};
constexpr Switches kLimit = {false, true, false, true, true, true, false, false};
constexpr Switches kLowMemory = {false, false, false, false, false, true, false, false};

// A run of members without braces around it: Profile() places it behind the list of entries and
// closes the object.
const char* const kPresets = R"(
  "lowEndDeviceSettings": {"banner": true, "adaptiveBanner": false, "native": false, "staticAd": false,
    "interstitialAd": false, "RewardedAd": false, "RewardedInterstitialAd": false, "appOpenAd": false},
  "limitadsettings": {"banner": false, "adaptiveBanner": true, "native": false, "staticAd": true,
    "interstitialAd": true, "RewardedAd": true, "RewardedInterstitialAd": false, "appOpenAd": false},
  "lowMemorySettings": {"banner": false, "adaptiveBanner": false, "native": false, "staticAd": false,
    "interstitialAd": false, "RewardedAd": true, "RewardedInterstitialAd": false, "appOpenAd": false})";

// One device object: low RAM marks the phone low-end, low graphics memory and a low battery limit the ads.
std::string Entry(const std::string& os, int ram = 2048, int graphics = 512, int battery = 20) {
    // The battery threshold is written twice on purpose: 0 inside the hardware object and the
    // wanted value on the device object. The outer one must win. With 20 outside, a battery at
    // 0.15 is low; if the inner 0 counted, it would not be.
    return R"({"os": ")" + os + R"(", "deviceHardware": {"threshold_SystemMemory": )" + std::to_string(ram) +
           R"(, "onLowMemorySettings": {"lowEndDevice": true, "limitAds": false}, "threshold_GraphicsMemory": )" +
           std::to_string(graphics) +
           R"(, "onlowGraphicsMemorySettings": {"lowEndDevice": false, "limitAds": true}, "threshold_BatteryLevel": 0,
           "onLowBatterySettings": {"lowEndDevice": false, "limitAds": true}}, "threshold_BatteryLevel": )" +
           std::to_string(battery) + "}";
}

// Only "Ios" selects the iOS list; any other platform text writes the entries under the Android
// member. An empty `entries` gives an empty list, which is still valid JSON.
std::string Profile(const std::string& platform, const std::vector<std::string>& entries) {
    std::string list;
    for (const auto& e : entries) list += (list.empty() ? "" : ", ") + e;
    const char* member = platform == "Ios" ? "iosSettings" : "androidSettings";
    return "{\"platform\": \"" + platform + "\", \"" + member + "\": [" + list + "]," + kPresets + "}";
}

// The defaults lie above the default thresholds of Entry(): 4096 against 2048 for RAM, 2048
// against 512 for graphics, 90 % against 20 % for the battery. A case therefore names just the
// fact it is about, and nothing else is hit.
struct Machine {
    const char* os = "Android OS 8.1.0 / API-27 (OPM1.171019.011)";  // text, not std::string: GCC 12 at -O3 thinks a
                                                                     // defaulted string member may be uninitialised
    int ram = 4096;
    // Empty means that the driver does not tell its graphics memory, which must not count as low.
    std::optional<int> graphics = 2048;
    // A fraction, while the thresholds in the profile are percentages: 0.15 is weighed as 15
    // against 20. A value of -1 means unknown.
    float battery = 0.9f;
};

// A scene holding the device profile's manager, on a machine whose facts the test sets.
class ProfileWorld {
public:
    // The reset comes before the scene is loaded, so the manager starts with all eight switches
    // on, whatever an earlier test did. The lines logged while loading are dropped, so that the
    // tests can compare whole lists of lines.
    ProfileWorld() : engine(QuietOptions()) {
        AdConstants::ResetForTests();
        engine.RegisterScene("Profile",
                             [](Scene& scene) { scene.Create("RemoteDeviceSettings").Add<DeviceSettingsManager>(); });
        engine.LoadSceneNow("Profile");
        engine.Logger().TakeCaptured();
    }
    ~ProfileWorld() { AdConstants::ResetForTests(); }

    DeviceSettingsManager& Manager() { return *engine.ActiveScene().FindComponent<DeviceSettingsManager>(); }
    // Call this before GetJson(): the facts are read while the profile is weighed, and a later
    // change would not alter switches already set.
    void Set(const Machine& machine) {
        DeviceInfo& device = engine.Service<DeviceInfo>();
        device.SetOperatingSystem(machine.os);
        device.SetSystemMemorySize(machine.ram);
        device.SetGraphicsMemorySize(machine.graphics);
        device.SetBatteryLevel(machine.battery);
    }
    // The log since the last call: the game's lines, and the statuses reported to the analytics apart.
    std::vector<std::string> Lines(LogLevel level = LogLevel::Info) {
        // Taking the log empties it, so lines of other levels are put aside in m_lines and not
        // lost. A test can thus ask for the Info lines first and still find the Debug lines of the
        // same call afterwards.
        for (auto& line : engine.Logger().TakeCaptured()) m_lines.push_back(line);
        std::vector<std::string> texts;
        std::vector<LogLine> rest;
        for (auto& line : m_lines) (line.level == level ? texts.push_back(line.text) : rest.push_back(line));
        m_lines = std::move(rest);
        return texts;
    }

    Engine engine;

private:
    std::vector<LogLine> m_lines;
};

}  // namespace

TEST(DeviceSettingsManager, ThresholdsAtAndAroundTheirValues) {
    const struct {
        const char* what;
        std::string platform;
        std::string entry;
        Machine machine;
        std::vector<std::string> lines;  ///< after the detection line
        std::vector<std::string> statuses;
        Switches switches;
        bool lowEnd, limit;
    } cases[] = {
        {"Android RAM at the threshold",
         "Android",
         Entry("Android_8_1"),
         {.ram = 2048},
         {"========== Android OS 8.1 Has low Ram than threshold ============="},
         {"LOW_RAM_OS_Android OS 8.1_RAM_2048"},
         kLowEnd,
         true,
         false},
        {"Android RAM just above", "Android", Entry("Android_8_1"), {.ram = 2049}, {}, {}, kAllOn, false, false},
        {"iOS RAM at the threshold",
         "Ios",
         Entry("IOS_12"),
         {.os = "iPhone OS 12.5.7", .ram = 2048},
         {},
         {},
         kAllOn,
         false,
         false},
        {"iOS RAM just below",
         "Ios",
         Entry("IOS_12"),
         {.os = "iPhone OS 12.5.7", .ram = 2047},
         {"========== iPhone OS 12 Has low Ram than threshold ============="},
         {"LOW_RAM_OS_iPhone OS 12_RAM_2047"},
         kLowEnd,
         true,
         false},
        {"Android graphics at the threshold",
         "Android",
         Entry("Android_8_1"),
         {.graphics = 512},
         {"========== Android OS 8.1 Has low Graphics than threshold ============="},
         {"LOW_GRAPHICS_OS_Android OS 8.1_GRAPHICS_MEMORY_512"},
         kLimit,
         false,
         true},
        {"Android graphics just above",
         "Android",
         Entry("Android_8_1"),
         {.graphics = 513},
         {},
         {},
         kAllOn,
         false,
         false},
        {"iOS graphics at the threshold",
         "Ios",
         Entry("IOS_12"),
         {.os = "iPhone OS 12", .graphics = 512},
         {},
         {},
         kAllOn,
         false,
         false},
        {"graphics memory the driver does not say",
         "Android",
         Entry("Android_8_1"),
         {.graphics = std::nullopt},
         {},
         {},
         kAllOn,
         false,
         false},
        {"battery at 15 % of 20",
         "Android",
         Entry("Android_8_1"),
         {.battery = 0.15f},
         {"========== Android OS 8.1 Has low Battery than threshold ============="},
         {"LOW_BATTERY_OS_Android OS 8.1_BATTERY_0.15"},
         kLimit,
         false,
         true},
        {"battery at the threshold",
         "Android",
         Entry("Android_8_1"),
         {.battery = 0.2f},
         {"========== Android OS 8.1 Has low Battery than threshold ============="},
         {"LOW_BATTERY_OS_Android OS 8.1_BATTERY_0.2"},
         kLimit,
         false,
         true},
        {"battery just above", "Android", Entry("Android_8_1"), {.battery = 0.21f}, {}, {}, kAllOn, false, false},
        // A machine without a battery (-1) is not one running low, on either platform.
        {"battery unknown, iOS",
         "Ios",
         Entry("IOS_12"),
         {.os = "iPhone OS 12", .battery = -1},
         {},
         {},
         kAllOn,
         false,
         false},
        {"battery unknown, Android", "Android", Entry("Android_8_1"), {.battery = -1}, {}, {}, kAllOn, false, false},
        // RAM, graphics, battery in that order: the battery's marks come last, and its preset with them.
        {"every threshold hit",
         "Android",
         Entry("Android_8_1"),
         {.ram = 1024, .graphics = 256, .battery = 0.05f},
         {"========== Android OS 8.1 Has low Ram than threshold =============",
          "========== Android OS 8.1 Has low Graphics than threshold =============",
          "========== Android OS 8.1 Has low Battery than threshold ============="},
         {"LOW_RAM_OS_Android OS 8.1_RAM_1024", "LOW_GRAPHICS_OS_Android OS 8.1_GRAPHICS_MEMORY_256",
          "LOW_BATTERY_OS_Android OS 8.1_BATTERY_0.05"},
         kLimit,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileWorld world;
        world.Set(c.machine);
        world.Manager().GetJson(Profile(c.platform, {c.entry}));
        std::vector<std::string> expected = {c.platform == "Ios" ? "========== iPhone OS 12 Detected ============="
                                                                 : "========== Android OS 8.1 Detected ============="};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(world.Lines(), expected);
        EXPECT_EQ(world.Lines(LogLevel::Debug), c.statuses);
        EXPECT_EQ(Current(), c.switches);
        EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd);
        EXPECT_EQ(AdConstants::limitAds, c.limit);
    }
}

// An entry's version is turned into the words of the system's description and looked for there:
// Android_8_1 is found as "Android OS 8.1" in "Android OS 8.1.0 / API-27". On Android the Any
// entries wait for a second pass, which runs when no named entry has hit a threshold. With a RAM
// threshold of 8192 the named entry is hit by 4096, so Any is left out; with 2048 it is not, and
// Any is weighed. On iOS an Any entry takes part in the first pass already, with an empty name in
// its lines.
TEST(DeviceSettingsManager, EntriesAreMatchedByNameInTheSystemsDescription) {
    const struct {
        const char* what;
        std::string platform;
        std::vector<std::string> entries;
        Machine machine;
        std::vector<std::string> lines;
        std::optional<int> selected;  ///< AndroidOS or IOSOS value of the entry last weighed
    } cases[] = {
        {"only the entry named in the description",
         "Android",
         {Entry("Android_9_0", 8192), Entry("Android_8_1", 8192), Entry("Any", 8192)},
         {},
         {"========== Android OS 8.1 Detected =============",
          "========== Android OS 8.1 Has low Ram than threshold ============="},
         static_cast<int>(AndroidOS::Android_8_1)},
        {"a version without an entry takes the Any entry",
         "Android",
         {Entry("Android_9_0", 8192), Entry("Any", 8192)},
         {},
         {"========== Any Has low Ram than threshold ============="},
         static_cast<int>(AndroidOS::Any)},
        {"an entry that hits nothing still lets the Any entries weigh",
         "Android",
         {Entry("Android_8_1"), Entry("Any", 8192)},
         {},
         {"========== Android OS 8.1 Detected =============",
          "========== Any Has low Ram than threshold ============="},
         static_cast<int>(AndroidOS::Any)},
        {"two names in the description: both, in list order",
         "Android",
         {Entry("Android_8_0", 8192), Entry("Android_8_1")},
         {.os = "Android OS 8.1 (upgraded from Android OS 8.0)"},
         {"========== Android OS 8.0 Detected =============",
          "========== Android OS 8.0 Has low Ram than threshold =============",
          "========== Android OS 8.1 Detected ============="},
         static_cast<int>(AndroidOS::Android_8_1)},
        {"nothing named and no Any entry", "Android", {Entry("Android_5_0", 8192)}, {}, {}, std::nullopt},
        {"an iOS Any entry weighs in the main pass, naming nothing",
         "Ios",
         {Entry("Any", 8192)},
         {.os = "iPhone OS 16.1"},
         {"==========  Detected =============", "==========  Has low Ram than threshold ============="},
         static_cast<int>(IOSOS::Any)},
        {"the iOS Any entries weigh again when nothing was hit",
         "Ios",
         {Entry("Any")},
         {.os = "iPhone OS 16.1"},
         {"==========  Detected ============="},
         static_cast<int>(IOSOS::Any)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileWorld world;
        world.Set(c.machine);
        DeviceSettingsManager& manager = world.Manager();
        manager.GetJson(Profile(c.platform, c.entries));
        EXPECT_EQ(world.Lines(), c.lines);
        // Stays empty when no entry was weighed. Otherwise it takes the value from whichever
        // platform's entry the manager holds; the last check of the loop makes sure that it does
        // not hold both.
        std::optional<int> selected;
        if (manager.currentAndroidDevice) selected = static_cast<int>(manager.currentAndroidDevice->os);
        if (manager.currentIosDevice) selected = static_cast<int>(manager.currentIosDevice->os);
        EXPECT_EQ(selected, c.selected);
        EXPECT_FALSE(manager.currentAndroidDevice && manager.currentIosDevice);
    }
}

TEST(DeviceSettingsManager, MarksChooseThePresetsAndNothingRestoresTheSwitches) {
    // An empty argument leaves the marks object out of the text, which is not the same as giving
    // marks that are both false. RAM and graphics are always hit here, 4096 and 2048 against 8192,
    // while a battery at 90 % stays above 50, so just the first two thresholds can set marks.
    const auto entry = [](const std::string& ram, const std::string& graphics, const std::string& battery) {
        return R"({"os": "Any", "threshold_BatteryLevel": 50, "deviceHardware": {"threshold_SystemMemory": 8192,
            "threshold_GraphicsMemory": 8192)" +
               (ram.empty() ? "" : ", \"onLowMemorySettings\": " + ram) +
               (graphics.empty() ? "" : ", \"onlowGraphicsMemorySettings\": " + graphics) +
               (battery.empty() ? "" : ", \"onLowBatterySettings\": " + battery) + "}}";
    };
    const std::string both = R"({"lowEndDevice": true, "limitAds": true})";
    const std::string lowEnd = R"({"lowEndDevice": true, "limitAds": false})";
    const std::string neither = R"({"lowEndDevice": false, "limitAds": false})";
    const struct {
        const char* what;
        std::string entry;
        // Expected apart from the marks, because the two can disagree. With `lowEnd` for RAM and
        // `neither` for graphics, RAM applies the low-end preset, then graphics sets both marks to
        // false and applies nothing: the switches stay at kLowEnd while both marks end false.
        Switches switches;
        bool lowEnd, limit;
    } cases[] = {
        {"both marks: the limit preset comes last", entry(both, "", ""), kLimit, true, true},
        {"a later threshold without marks clears them, the switches stay", entry(lowEnd, neither, ""), kLowEnd, false,
         false},
        {"a missing marks object changes nothing", entry(lowEnd, "", ""), kLowEnd, true, false},
        {"no marks at all", entry("", "", ""), kAllOn, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileWorld world;
        // This description names no Android version, so the Any entry is the one weighed.
        world.Set({.os = "Linux 6.1.0", .graphics = 2048, .battery = 0.9f});
        world.Manager().GetJson(Profile("Android", {c.entry}));
        EXPECT_EQ(Current(), c.switches);
        EXPECT_EQ(AdConstants::isLowEndDevice, c.lowEnd);
        EXPECT_EQ(AdConstants::limitAds, c.limit);
    }
}

TEST(DeviceSettingsManager, TheLowMemoryPreset) {
    {
        SCOPED_TRACE("after an Android entry was weighed");
        ProfileWorld world;
        world.Set({});
        world.Manager().GetJson(Profile("Android", {Entry("Android_8_1")}));
        // The entry was weighed without a hit, so up to here neither the switches nor the memory
        // flag have moved; what follows comes from ApplyLowMemorySettings() alone.
        EXPECT_FALSE(world.engine.Service<DeviceInfo>().ShortOfMemory());
        world.Manager().ApplyLowMemorySettings();
        EXPECT_EQ(Current(), kLowMemory);
        // The report names the entry as the profile writes it, Android_8_1, and not in the words
        // of the system's description.
        EXPECT_EQ(world.Lines(LogLevel::Debug), std::vector<std::string>{"LOW_MEMORY_OS_Android_8_1"});
        EXPECT_TRUE(world.engine.Service<DeviceInfo>().ShortOfMemory());  // the window lightens its picture
    }
    {
        SCOPED_TRACE("no entry weighed: applied, not reported");
        ProfileWorld world;
        // No entry fits this system and the profile has no Any entry, so the manager has no device
        // to name in a report. The preset belongs to the whole profile and applies all the same.
        world.Set({.os = "Linux 6.1.0"});
        world.Manager().GetJson(Profile("Android", {Entry("Android_8_1")}));
        world.Manager().ApplyLowMemorySettings();
        EXPECT_EQ(Current(), kLowMemory);
        EXPECT_TRUE(world.Lines(LogLevel::Debug).empty());
    }
    {
        SCOPED_TRACE("a profile without the preset");
        ProfileWorld world;
        world.Set({});
        // Without a low-memory preset there is nothing to write, and the switches must keep their
        // values rather than turn off.
        world.Manager().GetJson(R"({"platform": "Android", "androidSettings": []})");
        world.Manager().ApplyLowMemorySettings();
        EXPECT_EQ(Current(), kAllOn);
    }
}

// The ad controller hands its device-settings text over as it starts the ads, and the platform's low-memory warning
// applies the low-memory preset, once a run.
TEST(DeviceSettingsManager, TheAdControllerHandsOverItsTextAndTheLowMemoryWarning) {
    AdLayerWorld world;
    // Set before Start(), because the profile is weighed while the ads start. 1024 lies below the
    // 2048 of the Any entry, which gives the low-end preset.
    world.engine.Service<DeviceInfo>().SetSystemMemorySize(1024);
    AdController& ads = world.Start([](AdController& a) { a.jsonDefaultValue = Profile("Android", {Entry("Any")}); });
    ASSERT_TRUE(world.PumpUntil([&] { return world.Saw("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"); }));
    EXPECT_EQ(world.Count(world.TakeLines(), "========== Any Has low Ram than threshold ============="), 1);
    ASSERT_TRUE(ads.remoteDeviceSettings);
    EXPECT_EQ(ads.remoteDeviceSettings->Owner().Parent(), &ads.Owner());
    EXPECT_EQ(Current(), kLowEnd);
    EXPECT_TRUE(AdConstants::isLowEndDevice);

    // The warning takes effect within Raise(): no frame is pumped before the checks.
    world.engine.Service<MemoryPressure>().Raise();
    EXPECT_EQ(ads.deviceSettingMode, DeviceSetting::TrimMemory);
    EXPECT_EQ(Current(), kLowMemory);
    // The low-memory preset turns the banner off, so switching it on by hand shows whether the
    // second warning applies the preset again. It must stay on.
    AdConstants::showBannerAd = true;
    world.engine.Service<MemoryPressure>().Raise();
    EXPECT_TRUE(AdConstants::showBannerAd);
}

TEST(DeviceSettingsManager, AnUnusableTextKeepsTheProfileHeld) {
    const struct {
        // The message gives the place of the first problem: a line and column for broken JSON, a
        // member path with list positions from 0 for a wrong value. The cut-off text is 23
        // characters long, so column 23 is the comma it ends with. Names are matched by case,
        // which is why "android" is refused.
        const char* text;
        const char* why;
    } cases[] = {
        {"", "the text is empty"},
        {"{\"platform\": \"Android\",", "the text is not valid JSON (line 1, column 23)"},
        {"[]", "the device settings: expected an object, got a list"},
        {R"({"androidSettings": []})", "the device settings: platform: is missing"},
        {R"({"platform": "android"})", "the device settings: platform: \"android\" is neither \"Android\" nor \"Ios\""},
        {R"({"platform": "Android", "androidSettings": [{"os": "Android_13"}]})",
         "the device settings: androidSettings[0].os: \"Android_13\" is no Android version name"},
        {R"({"platform": "Ios", "iosSettings": [{"os": "IOS_12", "threshold_BatteryLevel": "20"}]})",
         "the device settings: iosSettings[0].threshold_BatteryLevel: expected a number, got text"},
        {R"({"platform": "Android", "lowMemorySettings": {"banner": 1}})",
         "the device settings: lowMemorySettings.banner: expected true or false, got a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ProfileWorld world;
        world.Set({.ram = 1024});
        DeviceSettingsManager& manager = world.Manager();
        // The held entry is for Android 9.0 and the machine runs 8.1, so nothing is hit even with
        // 1024 of RAM, and the switches are all on before the bad text arrives.
        const std::string held = Profile("Android", {Entry("Android_9_0")});
        manager.GetJson(held);
        // Takes away the Info lines only. An error logged for the held profile would be kept back
        // and make the comparison below fail.
        world.Lines();
        manager.GetJson(c.text);
        EXPECT_EQ(world.Lines(LogLevel::Error),
                  std::vector<std::string>{std::string("The device settings cannot be used (") + c.why +
                                           "): the ad formats stay as the settings held before allow them"});
        std::string problem;
        // Both sides go through ToJson(), so the settings are compared by content and the layout
        // of the original text does not matter.
        EXPECT_EQ(DeviceSettingsManager::ToJson(manager.deviceSettings),
                  DeviceSettingsManager::ToJson(*DeviceSettingsManager::Parse(held, problem)));
        EXPECT_EQ(Current(), kAllOn);
    }
}

TEST(DeviceSettingsManager, TheTextFormReadsBackAndTheShippedProfilesAreUsable) {
    ProfileWorld world;
    world.Set({});
    std::string problem;
    const std::string text = Profile("Ios", {Entry("IOS_12", 1024, 256, 15), Entry("Any")});
    const auto parsed = DeviceSettingsManager::Parse(text, problem);
    ASSERT_TRUE(parsed) << problem;
    ASSERT_EQ(parsed->iosSettings.size(), 2u);
    EXPECT_EQ(parsed->iosSettings[0].deviceHardware.threshold_BatteryLevel, 15);  // the device object's, not 0
    const std::string written = DeviceSettingsManager::ToJson(*parsed);
    EXPECT_EQ(DeviceSettingsManager::ToJson(*DeviceSettingsManager::Parse(written, problem)), written);
    // A device object without its own battery threshold has 20.
    EXPECT_EQ(DeviceSettingsManager::Parse(R"({"platform": "Android", "androidSettings": [{"os": "Any"}]})", problem)
                  ->androidSettings[0]
                  .deviceHardware.threshold_BatteryLevel,
              20);

    world.Manager().SaveJson(*parsed);
    world.Manager().GetJsonText(text);
    EXPECT_EQ(world.Lines(),
              (std::vector<std::string>{"Json String: " + written + "\n ============= Json Ends here ==============",
                                        "Device settings are: Ios"}));
    EXPECT_EQ(Current(), kAllOn);

    const JsonDocument ads = JsonDocument::ReadFile(std::filesystem::path(CARLOT_TEST_ASSETS_DIR) / "ads.json");
    EXPECT_TRUE(DeviceSettingsManager::Parse(ads.Root()["AdController"]["jsonDefaultValue"].Dump(), problem))
        << problem;
    const JsonDocument remote =
        JsonDocument::ReadFile(std::filesystem::path(CARLOT_TEST_ASSETS_DIR) / "remote_config.json");
    bool found = false;
    for (const JsonValue& flag : remote.Root()["flags"].Elements()) {
        if (flag["key"].Text() != "DeviceSettings_Json") continue;
        found = true;
        EXPECT_TRUE(DeviceSettingsManager::Parse(flag["value"].Dump(), problem)) << problem;
    }
    EXPECT_TRUE(found);
}

}  // namespace carlot::testing
