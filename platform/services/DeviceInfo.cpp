/*
 * Answers what the machine is by reading small text files of the kernel and the distribution. A
 * query first looks at its optional member: a value there, whether set from outside or kept from
 * an earlier reading, is the answer; otherwise the static readers parse the files and the result
 * is stored. The battery is the exception: its reading is not kept, so it is taken anew until
 * SetBatteryLevel() fixes it. The stored values have no lock, so queries and setters belong on one
 * thread.
 */
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

#include "platform/services/SmallFile.h"

namespace carlot {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole number at the start of `text` (after blanks), or none.
std::optional<long long> LeadingNumber(std::string_view text) {
    text = Trimmed(text);
    long long value = 0;
    // from_chars stops at the first character that is no digit, so "16318436 kB" gives 16318436. A
    // number too large for long long is an error and gives none; a minus sign is taken, which is
    // why the callers check the range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// One value of an os-release file: KEY=value, KEY="value" or KEY='value', with backslash escapes in quotes.
std::string OsReleaseValue(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = Trimmed(text.substr(at, end - at));
        at = end + 1;
        // The "=" has to follow the key directly, so that "VERSION" does not pick up a
        // "VERSION_ID=" row.
        if (!row.starts_with(key) || row.size() <= key.size() || row[key.size()] != '=') continue;
        std::string_view raw = row.substr(key.size() + 1);
        if (raw.empty() || (raw.front() != '"' && raw.front() != '\'')) return std::string(raw);
        const char quote = raw.front();
        std::string value;
        for (std::size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
            // Steps over the backslash, so that an escaped quote lands in the value instead of
            // ending it. A backslash at the very end of the row is kept as it is.
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
        return value;
    }
    return {};
}

std::string FileLine(const std::filesystem::path& file) {
    return std::string(Trimmed(ReadSmallFile(file)));
}

}  // namespace

// Reads nothing yet, so the public paths can still be changed before the first query.
DeviceInfo::DeviceInfo(Engine&) {}

std::string DeviceInfo::OperatingSystem() {
    if (!m_operatingSystem) {
        std::string osType = FileLine(OsTypeFile);
        std::string osRelease = FileLine(OsReleaseFile);
        if (osType.empty() && osRelease.empty()) {
            // The kernel is asked directly when both files gave nothing; if just one of them is
            // empty, that part stays out of the description.
            if (utsname names{}; ::uname(&names) == 0) {
                osType = names.sysname;
                osRelease = names.release;
            }
        }
        std::string distribution = ReadSmallFile(DistributionFile);
        // The second place is tried for the default path only, so that a test with a file of its
        // own does not get the real machine's distribution.
        if (distribution.empty() && DistributionFile == "/etc/os-release")
            distribution = ReadSmallFile("/usr/lib/os-release");
        m_operatingSystem = DescribeOperatingSystem(osType, osRelease, distribution);
    }
    return *m_operatingSystem;
}

int DeviceInfo::SystemMemorySize() {
    if (!m_systemMemory) m_systemMemory = ReadSystemMemory(ReadSmallFile(MeminfoFile));
    return *m_systemMemory;
}

// The outer optional marks the question as answered, so a machine without a figure is not scanned
// again.
std::optional<int> DeviceInfo::GraphicsMemorySize() {
    if (!m_graphicsMemory) m_graphicsMemory = ReadDrmGraphicsMemory(DrmFolder);
    return *m_graphicsMemory;
}

float DeviceInfo::BatteryLevel() {
    if (m_batteryLevel) return *m_batteryLevel;
    return ReadBatteryLevel(PowerSupplyFolder);
}

void DeviceInfo::SetOperatingSystem(std::string description) {
    m_operatingSystem = std::move(description);
}

void DeviceInfo::SetSystemMemorySize(int megabytes) {
    m_systemMemory = megabytes;
}

void DeviceInfo::SetGraphicsMemorySize(std::optional<int> megabytes) {
    // Fills the outer optional even when the argument is none, which then counts as a known
    // answer.
    m_graphicsMemory = megabytes;
}

void DeviceInfo::SetBatteryLevel(float level) {
    m_batteryLevel = level;
}

// Empty parts are skipped without leaving a double blank. Without PRETTY_NAME, a NAME of "Foo" and
// a VERSION of "3" give "Foo 3"; a VERSION without a NAME is ignored.
std::string DeviceInfo::DescribeOperatingSystem(std::string_view osType, std::string_view osRelease,
                                                std::string_view distribution) {
    std::string name = OsReleaseValue(distribution, "PRETTY_NAME");
    if (name.empty()) {
        name = OsReleaseValue(distribution, "NAME");
        const std::string version = OsReleaseValue(distribution, "VERSION");
        if (!name.empty() && !version.empty()) name += " " + version;
    }
    std::string description;
    for (std::string_view part : {Trimmed(osType), Trimmed(osRelease), std::string_view(name)}) {
        if (part.empty()) continue;
        if (!description.empty()) description += ' ';
        description += part;
    }
    return description;
}

// "MemTotal:       16318436 kB": the memory the kernel manages, which is what the machine has less what the
// firmware keeps for itself.
int DeviceInfo::ReadSystemMemory(std::string_view meminfoText) {
    constexpr std::string_view kTotal = "MemTotal:";
    std::size_t at = 0;
    while (at < meminfoText.size()) {
        std::size_t end = meminfoText.find('\n', at);
        if (end == std::string_view::npos) end = meminfoText.size();
        std::string_view row = meminfoText.substr(at, end - at);
        at = end + 1;
        if (!row.starts_with(kTotal)) continue;
        const auto kilobytes = LeadingNumber(row.substr(kTotal.size()));
        if (!kilobytes || *kilobytes < 0) return 0;
        // 16318436 kB / 1024 gives 15935 megabytes, rounded down; the cap of 2^30 keeps the result
        // within an int.
        return static_cast<int>(std::min<long long>(*kilobytes / 1024, 1LL << 30));
    }
    return 0;
}

// The kernel's graphics drivers that keep their own memory say how much in bytes (amdgpu: mem_info_vram_total);
// the largest card counts. Drivers that share the system's memory say nothing here.
std::optional<int> DeviceInfo::ReadDrmGraphicsMemory(const std::filesystem::path& drmFolder) {
    std::optional<int> largest;
    std::error_code error;
    // With the error code, a missing folder gives an empty walk instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(drmFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("card") || name.find('-') != std::string::npos) continue;  // connectors: card0-DP-1
        const auto bytes = LeadingNumber(ReadSmallFile(entry.path() / "device" / "mem_info_vram_total"));
        if (!bytes || *bytes <= 0) continue;
        const int megabytes = static_cast<int>(std::min<long long>(*bytes / (1024 * 1024), 1LL << 30));
        if (!largest || megabytes > *largest) largest = megabytes;
    }
    return largest;
}

// The machine's own batteries (a wireless mouse's battery has scope "Device" and does not count), averaged; -1 when
// there is none, or none that says its charge.
float DeviceInfo::ReadBatteryLevel(const std::filesystem::path& powerSupplyFolder) {
    std::vector<std::filesystem::path> supplies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(powerSupplyFolder, error))
        supplies.push_back(entry.path());
    std::sort(supplies.begin(), supplies.end());
    double sum = 0;
    int batteries = 0;
    for (const auto& supply : supplies) {
        if (FileLine(supply / "type") != "Battery") continue;
        // The word "Device" alone excludes a battery here: one whose scope reads as something
        // else, or as nothing, still counts.
        if (FileLine(supply / "scope") == "Device") continue;
        if (FileLine(supply / "present") == "0") continue;
        const auto percent = LeadingNumber(ReadSmallFile(supply / "capacity"));
        if (!percent) continue;
        sum += static_cast<double>(std::clamp<long long>(*percent, 0, 100));
        ++batteries;
    }
    if (batteries == 0) return -1;
    // A plain average, whatever the batteries' sizes: 80 and 40 percent give 120 / 2 / 100 = 0.6.
    return static_cast<float>(sum / batteries / 100.0);
}

}  // namespace carlot
