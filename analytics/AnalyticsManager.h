#pragma once

#include <string_view>

#include "ads/AdEnumerations.h"
#include "platform/core/GenericSingletonClass.h"

namespace carlot {

// The publisher's generic analytics facade: one instance for the run, made on demand. Every event it offers is
// accepted and goes nowhere; the game's events travel through ZeltAnalysisManager.
class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
    CARLOT_COMPONENT(AnalyticsManager)
public:
    bool TimeSpentAnalytics = true;  ///< nothing reads it

    void MoreGamesQuit() {}
    void MoreGamesCancel() {}
    void MoreGamesMore() {}
    void PrivacyPolicyConsentYes() {}
    void PrivacyPolicyConsentNo() {}
    void PrivacyPolicyDocumentReading() {}
    void HouseAdsNameEvent(std::string_view) {}
    void HouseAds_SpecificGameEvent_Click(std::string_view, std::string_view) {}
    void otherads(std::string_view) {}
    void adsServed(std::string_view) {}
    void currentVersion() {}
    void GameStartStatus() {}
    void InternetConnection(bool) {}
    void characterUnlock(int) {}
    void characterDeath(int, int) {}
    void miniEvents(std::string_view, std::string_view) {}
    void userTimeSpent() {}
    void rewarded_watch(rewardedstate, int, int) {}
    void LevelStatus(levelState, int) {}
    void rateus() {}
    void moregames() {}
    void AdsLoadStatus(std::string_view) {}
    void InHouseLoadStatus(std::string_view) {}
    void languageSelect(std::string_view) {}
    void AutoFire(std::string_view, bool) {}
    void MatchesWon() {}
    void MatchesLoss() {}
    void crossPromotionAnalysis(std::string_view) {}
    // Pausing or quitting the game sends nothing either.
    void OnApplicationPause(bool) {}
    void OnApplicationQuit() {}
};

}  // namespace carlot
