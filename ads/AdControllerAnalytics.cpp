// The ad controller's delayed report of the device's settings mode to the analytics reporter.

#include "ads/AdController.h"
#include "analytics/ZeltAnalysisManager.h"

namespace carlot {

namespace {

const char* DeviceSettingName(DeviceSetting mode) {
    switch (mode) {
        case DeviceSetting::NONE:
            return "NONE";
        case DeviceSetting::Device_8_1:
            return "Device_8_1";
        case DeviceSetting::Device_8_1_LoWMemory:
            return "Device_8_1_LoWMemory";
        case DeviceSetting::LowMemory:
            return "LowMemory";
        case DeviceSetting::LowGraphicMemory:
            return "LowGraphicMemory";
        case DeviceSetting::LowBattery:
            return "LowBattery";
        case DeviceSetting::TrimMemory:
            return "TrimMemory";
    }
    return "NONE";
}

}  // namespace

Sequence AdController::WaitAndLogAnalytics(float delay) {
    co_await WaitRealSeconds(delay);
    if (auto* reporter = ZeltAnalysisManager::Instance.Get())
        reporter->DeviceSettings(DeviceSettingName(deviceSettingMode));
}

}  // namespace carlot
