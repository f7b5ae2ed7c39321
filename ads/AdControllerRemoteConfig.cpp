// The ad controller's fetch of the remote switches and of the device-settings text, with its status handling.

#include <cmath>
#include <exception>
#include <string>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpDates.h"

namespace carlot {

void AdController::FetchRemoteConfig() {
    try {
        FetchDataAsync();
    } catch (const std::exception& e) {
        Logger().Error(e.what());
    }
}

// Always from the source, never a set kept from before (a cache expiration of zero).
void AdController::FetchDataAsync() {
    Remote().FetchAsync(0, [self = SelfAs<AdController>()](const RemoteFetchTask& task) {
        if (auto* controller = self.Get()) controller->FetchComplete(task);
    });
}

void AdController::FetchComplete(const RemoteFetchTask& task) {
    try {
        if (task.IsCanceled) {
            ReportRemoteConfigStatus("FETCH_CANCELED");
            Logger().Info("Fetch canceled.");
        } else if (task.IsFaulted) {
            ReportRemoteConfigStatus("FETCH_ERROR");
            Logger().Info("Fetch encountered an error.");
        } else {
            ReportRemoteConfigStatus("FETCH_COMPLETED");
            Logger().Info("Fetch completed successfully!");
        }
        RemoteConfig& remote = Remote();
        const RemoteFetchInfo info = remote.Info();
        switch (info.LastStatus) {
            case LastFetchStatus::Success:
                remote.ActivateAsync([self = SelfAs<AdController>(), fetchTime = info.FetchTime](bool) {
                    if (auto* controller = self.Get())
                        controller->Logger().Info("Remote data loaded and ready (last fetch time " +
                                                  UtcText(fetchTime) + ").");
                });
                FetchKeysFromRemoteConfig();
                break;
            case LastFetchStatus::Failure:
                ReportRemoteConfigDeviceStatus("LOCAL_JSON");
                Logger().Info(AdConstants::Colorize("Local device settings are active", "red", true));
                InitializeAds();
                if (info.LastFailureReason == FetchFailureReason::Throttled) {
                    ReportRemoteConfigStatus("FETCH_COMPLETED_UNZIPPING_THROTTLED");
                    Logger().Info("Fetch throttled until " + UtcText(info.ThrottledEndTime));
                } else if (info.LastFailureReason == FetchFailureReason::Error) {
                    ReportRemoteConfigStatus("FETCH_COMPLETED_UNZIPPING_ERROR");
                    Logger().Info("Fetch failed for unknown reason");
                }
                break;
            case LastFetchStatus::Pending:
                ReportRemoteConfigStatus("FETCH_COMPLETED_UNZIPPED_PENDING");
                Logger().Info("Latest Fetch call still pending.");
                break;
        }
    } catch (const std::exception& e) {
        Logger().Error(e.what());
    }
}

void AdController::FetchKeysFromRemoteConfig() {
    try {
        fetchValue = Remote().AllValues();
        RemoteConfigSuccess();
        // The configured name contains the key: a name with a version after the key still finds it.
        for (const auto& [key, value] : fetchValue) {
            if (remoteConfigJsonVariablsName.find(key) == std::string::npos) continue;
            jsonDefaultValue = value.StringValue();
            break;
        }
    } catch (const std::exception& e) {
        Logger().Error(e.what());
    }
    ReportRemoteConfigDeviceStatus("ONLINE_JSON");
    Logger().Info(AdConstants::Colorize("Online device settings are active", "green", true));
    InitializeAds();
}

void AdController::RemoteConfigSuccess() {
    for (const auto& callback : onRemoteConfigSuccess)
        if (callback) callback(fetchValue);
}

std::string AdController::getJsonRemoteConfigValue() {
    return jsonDefaultValue;
}

bool AdController::GetRemoteBool(std::string_view key) {
    if (!Engine::HasCurrent()) return false;
    return Engine::Current().Service<RemoteConfig>().GetBool(key);
}

double AdController::GetRemoteNumber(std::string_view key, double fallback) {
    if (!Engine::HasCurrent()) return fallback;
    // A value served as anything but a number reads as the fallback, with the remote configuration's own warning.
    const double number = Engine::Current().Service<RemoteConfig>().GetNumber(key, fallback);
    if (!std::isfinite(number) || number < 0) {
        Engine::Current().Logger().Warning(
            "The remote switch \"" + OutsideText(key) + "\" is " + AmountText(static_cast<float>(number)) +
            ", not a number of zero or more: " + AmountText(static_cast<float>(fallback)) + " is used instead");
        return fallback;
    }
    return number;
}

void AdController::ReportRemoteConfigStatus(std::string_view eventName) {
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->sendRemoteConfigAnalytics(eventName);
}

void AdController::ReportRemoteConfigDeviceStatus(std::string_view eventName) {
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->sendRemoteConfigDeviceAnalytics(eventName);
}

}  // namespace carlot
