/*
 * Feeds DeviceInfo made-up system files and checks the operating system, memory and battery it
 * reports. FakeSystem writes the files into a temporary folder and Serve points the device's paths
 * there, so the results do not depend on the machine running the tests. Other checks call the
 * static readers directly with text or a folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/services/DeviceInfo.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

namespace {

// A folder standing in for /proc, /etc and /sys, removed with the test.
class FakeSystem {
public:
    // The process id keeps parallel test runs apart, and the object's address keeps apart two
    // instances alive at the same time, as in the battery cases below.
    FakeSystem() {
        m_root = std::filesystem::temp_directory_path() / ("carlot-device-" + std::to_string(::getpid()) + "-" +
                                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_root);
    }
    ~FakeSystem() {
        // With an error code remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    // Creates the folders above the file as needed. Writing the same path again replaces the text,
    // which is how a test changes a battery's charge; the temporary stream is closed before the
    // path is returned.
    std::filesystem::path Write(const std::string& relative, const std::string& text) {
        const auto file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file;
    }
    std::filesystem::path Path(const std::string& relative) const { return m_root / relative; }

    // Points every reader of `device` at this folder.
    void Serve(DeviceInfo& device) const {
        // The paths are set whether or not a file was written there, so a test gets a missing file
        // simply by not writing it.
        device.OsTypeFile = Path("proc/sys/kernel/ostype");
        device.OsReleaseFile = Path("proc/sys/kernel/osrelease");
        device.DistributionFile = Path("etc/os-release");
        device.MeminfoFile = Path("proc/meminfo");
        device.DrmFolder = Path("sys/class/drm");
        device.PowerSupplyFolder = Path("sys/class/power_supply");
    }

private:
    std::filesystem::path m_root;
};

}  // namespace

TEST(DeviceInfo, ReadsTheMachineFromTheSystemFiles) {
    FakeSystem system;
    system.Write("proc/sys/kernel/ostype", "Linux\n");
    system.Write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    system.Write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    system.Write("proc/meminfo", "MemTotal:       16318436 kB\nMemFree:         1000000 kB\n");
    system.Write("sys/class/drm/card0/device/mem_info_vram_total", "4294967296\n");
    system.Write("sys/class/drm/card1/device/mem_info_vram_total", "8589934592\n");
    // An entry for a connector, not a card. Its huge number would win if it were counted.
    system.Write("sys/class/drm/card1-DP-1/device/mem_info_vram_total", "99999999999999\n");
    system.Write("sys/class/power_supply/AC/type", "Mains\n");
    system.Write("sys/class/power_supply/BAT0/type", "Battery\n");
    system.Write("sys/class/power_supply/BAT0/capacity", "40\n");
    system.Write("sys/class/power_supply/BAT1/type", "Battery\n");
    system.Write("sys/class/power_supply/BAT1/capacity", "60\n");
    // A wireless mouse's battery is not the machine's.
    system.Write("sys/class/power_supply/hidpp_battery_0/type", "Battery\n");
    // This scope is what sets the mouse apart; its type alone reads like a battery of the machine.
    system.Write("sys/class/power_supply/hidpp_battery_0/scope", "Device\n");
    system.Write("sys/class/power_supply/hidpp_battery_0/capacity", "5\n");

    Engine engine(QuietOptions());
    DeviceInfo& device = engine.Service<DeviceInfo>();
    system.Serve(device);
    EXPECT_EQ(device.OperatingSystem(), "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm)");
    // 16318436 kB / 1024 is 15935.97, and the fraction is dropped.
    EXPECT_EQ(device.SystemMemorySize(), 15935);
    // The larger card counts, not the sum: 8589934592 bytes are 8192 MB, against 4096 for card0.
    EXPECT_EQ(device.GraphicsMemorySize(), 8192);
    // The mean of the two machine batteries, (40 + 60) / 2 = 50 percent. With the mouse's 5 it
    // would be 35.
    EXPECT_FLOAT_EQ(device.BatteryLevel(), 0.5f);

    // The battery is read at each query; set facts win over the files.
    system.Write("sys/class/power_supply/BAT1/capacity", "20\n");
    // (40 + 20) / 2 = 30 percent, from the file just rewritten.
    EXPECT_FLOAT_EQ(device.BatteryLevel(), 0.3f);
    device.SetOperatingSystem("Android OS 8.1.0 / API-27");
    device.SetSystemMemorySize(2048);
    // Setting no value is a fact too: the answer becomes unknown although the card files still say
    // 8192.
    device.SetGraphicsMemorySize(std::nullopt);
    device.SetBatteryLevel(0.15f);
    EXPECT_EQ(device.OperatingSystem(), "Android OS 8.1.0 / API-27");
    EXPECT_EQ(device.SystemMemorySize(), 2048);
    EXPECT_EQ(device.GraphicsMemorySize(), std::nullopt);
    EXPECT_FLOAT_EQ(device.BatteryLevel(), 0.15f);
}

TEST(DeviceInfo, WhatTheSystemDoesNotSayIsUnknown) {
    FakeSystem system;
    Engine engine(QuietOptions());
    DeviceInfo& device = engine.Service<DeviceInfo>();
    // Nothing was written into this folder, so each reader meets a missing file. Memory then reads
    // 0, graphics memory has no value and the battery is -1.
    system.Serve(device);
    EXPECT_EQ(device.SystemMemorySize(), 0);
    EXPECT_EQ(device.GraphicsMemorySize(), std::nullopt);  // a card that shares the system's memory says nothing
    EXPECT_EQ(device.BatteryLevel(), -1.0f);

    const struct {
        const char* what;
        const char* type;
        const char* present;
        // Null means that no capacity file is written at all, unlike one with unusable text.
        const char* capacity;
    } batteries[] = {
        {"a battery that gives no charge", "Battery", "1", nullptr},
        {"a battery bay without its battery", "Battery", "0", "80"},
        {"a charge that is no number", "Battery", "1", "full"},
        {"a supply that is no battery", "USB", "1", "80"},
    };
    for (const auto& c : batteries) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so that a capacity written for one battery cannot be read for
        // the next.
        FakeSystem supply;
        supply.Write("BAT0/type", c.type);
        supply.Write("BAT0/present", c.present);
        if (c.capacity) supply.Write("BAT0/capacity", c.capacity);
        // The empty relative path gives the folder itself, which here plays the part of the power
        // supply folder.
        EXPECT_EQ(DeviceInfo::ReadBatteryLevel(supply.Path("")), -1.0f);
    }

    // Another line with a well-formed number must not be taken for the total.
    EXPECT_EQ(DeviceInfo::ReadSystemMemory("MemFree: 1000 kB\n"), 0);
    EXPECT_EQ(DeviceInfo::ReadSystemMemory("MemTotal: lots\n"), 0);
}

TEST(DeviceInfo, DescribesTheSystemAsItsFilesNameIt) {
    // PRETTY_NAME is used when present, otherwise NAME and VERSION are joined. The rows also cover
    // double, single and no quotes, escaped quotes inside a value, and an empty file, which leaves
    // just the kernel's part.
    const struct {
        const char* osRelease;
        const char* shown;
    } cases[] = {
        {"PRETTY_NAME=\"Ubuntu 24.04 LTS\"\n", "Linux 6.8.0 Ubuntu 24.04 LTS"},
        {"NAME='Fedora Linux'\nVERSION=\"40 (Workstation \\\"Edition\\\")\"\n",
         "Linux 6.8.0 Fedora Linux 40 (Workstation \"Edition\")"},
        {"PRETTY_NAME=Arch\n", "Linux 6.8.0 Arch"},
        {"", "Linux 6.8.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The first argument ends in a newline, as the kernel's file does, and the expected text
        // shows it trimmed.
        EXPECT_EQ(DeviceInfo::DescribeOperatingSystem("Linux\n", "6.8.0", c.osRelease), c.shown);
    }
}

}  // namespace carlot::testing
