#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "analytics/AnalyticsType.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"
#include "platform/services/AdsSdk.h"

namespace carlot {

class Analytics;

// The one reporter of the game's and the ad layer's events, living across scene loads; the newest one takes over.
// Gameplay events go to the analytics service; ad and level events to the channel `analyticsType` names. Ad revenue
// is added up per ad type under "tROAS" + the type's text and reported once an ad type has earned 0.01.
class ZeltAnalysisManager : public Component {
    CARLOT_COMPONENT(ZeltAnalysisManager)
public:
    static Ref<ZeltAnalysisManager> Instance;

    bool isFirstTime = true;  ///< the game-version event has not gone out yet this run
    AnalyticsType analyticsType = AnalyticsType::SERVICE;

    void OnCreated() override;

    // Events. The analytics service's calls never let a failure reach the caller: it is logged by its message.
    void CustomEvent(std::string_view text);
    void GameVersion();
    void AdAnalysis(std::string_view adType);
    void miniEvents(std::string_view eventType);
    void DeviceSettings(std::string_view Analysis);
    void checkGraphicMemory(std::string_view deviceModel, std::string_view DeviceGraphicsMemory);
    void LevelStartAnalysis(std::string_view level);
    void LevelCompleteAnalysis(std::string_view level);
    void LevelWinAnalysis(std::string_view level);
    void LevelLoseAnalysis(std::string_view level);
    void AdStates(std::string_view adType);
    void CrossPromoAds(std::string_view adType, std::string_view status);
    using EngineValues = std::vector<std::pair<std::string, std::variant<std::string, double>>>;
    void AddEngineEvent(std::string_view EventName, EngineValues dictionary);
    // A paid impression of `adString` ("BANNER", "INTERSTITIAL"...); `t` is accepted and unused.
    void PaidAdAnalytics(std::string_view adString, const ResponseInfo& info, const AdValue& args,
                         std::string_view t = {});
    void sendRemoteConfigAnalytics(std::string_view eventName);
    void sendRemoteConfigDeviceAnalytics(std::string_view eventName);

    // The unreported revenue of an ad type, as decimal text ("0" when none).
    std::string getAdValue(std::string_view str);
    void setAdValue(std::string_view str, std::string_view val);

    void OnHideApp(bool isGameShown);
    Sequence InitailizingAnalytics();

    static std::string VersionText();  ///< the game's version, as the events carry it
    static void ResetForTests();

private:
    // The analytics service, wrapped: false when the call failed (and was logged).
    bool SendToService(std::string_view name,
                       std::vector<std::pair<std::string, std::variant<std::string, double>>> parameters = {});
    void ByType(std::string_view engineEvent, EngineValues engineValues, std::string_view serviceEvent,
                std::string_view serviceParameter, std::string_view value);
    Analytics& Service();
};

}  // namespace carlot
