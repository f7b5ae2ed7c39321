#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace carlot {

class Engine;

// What the machine the game runs on says of itself: the operating system, its memory, the graphics memory and the
// battery. The ad layer's device profile weighs these against its thresholds. Each fact is read from the system
// the first time it is asked for (the battery each time), unless a test or a headless run has set it: a set fact
// is what every later query answers.
class DeviceInfo {
public:
    explicit DeviceInfo(Engine& engine);

    // "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm)": the kernel's name and release, then the
    // distribution's own name for itself.
    std::string OperatingSystem();
    int SystemMemorySize();                   ///< megabytes; 0 when the system does not say
    std::optional<int> GraphicsMemorySize();  ///< megabytes; none when neither the driver nor the kernel says
    float BatteryLevel();                     ///< 0 to 1; -1 on a machine without a battery, or one that does not say

    // The machine warned that it is short of memory: for the rest of the run the window draws with less (no
    // shadows, no smoothed edges), whatever the player's settings say.
    bool ShortOfMemory() const { return m_shortOfMemory; }
    void MarkShortOfMemory() { m_shortOfMemory = true; }

    // Facts set from outside. The window hands over what the graphics driver said once its context is up.
    void SetOperatingSystem(std::string description);
    void SetSystemMemorySize(int megabytes);
    void SetGraphicsMemorySize(std::optional<int> megabytes);
    void SetBatteryLevel(float level);

    // Where the facts are read from; tests point these at files of their own.
    std::filesystem::path OsTypeFile = "/proc/sys/kernel/ostype";
    std::filesystem::path OsReleaseFile = "/proc/sys/kernel/osrelease";
    std::filesystem::path DistributionFile = "/etc/os-release";
    std::filesystem::path MeminfoFile = "/proc/meminfo";
    std::filesystem::path DrmFolder = "/sys/class/drm";
    std::filesystem::path PowerSupplyFolder = "/sys/class/power_supply";

    // The readers behind the queries, on the texts and folders above.
    static std::string DescribeOperatingSystem(std::string_view osType, std::string_view osRelease,
                                               std::string_view distribution);
    static int ReadSystemMemory(std::string_view meminfoText);
    static std::optional<int> ReadDrmGraphicsMemory(const std::filesystem::path& drmFolder);
    static float ReadBatteryLevel(const std::filesystem::path& powerSupplyFolder);

private:
    std::optional<std::string> m_operatingSystem;
    std::optional<int> m_systemMemory;
    std::optional<std::optional<int>> m_graphicsMemory;  ///< outer: known yet; inner: what is known
    std::optional<float> m_batteryLevel;                 ///< set from outside; otherwise read at each query
    bool m_shortOfMemory = false;
};

}  // namespace carlot
